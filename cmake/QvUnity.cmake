# SPDX-License-Identifier: GPL-3.0-or-later
# qv_unity(target): compiles the target's .cpp files a few at a time, each group as one
# file that includes them, so the Qt headers they share are read once per group instead of
# once per file (a cold sanitizer build of the libraries took about 40% less time).
#
# CMake's own unity build names the files it includes by absolute path, and ccache keys a
# file on its text: a clone at another path (a CI checkout) would find none of another's
# objects. Here each group names its files relative to itself, so a tree laid out the same
# way (the build folder at the same place in the clone) keys the same wherever it is.
#
# Left out: a file that includes its own moc output (AUTOMOC must see it as a source), and
# Objective-C or C files.
set(QV_UNITY_BATCH 12)

function(qv_unity target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(unity_dir ${binary_dir}/qv_unity)
    set(grouped "")
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
            continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
        if(NOT EXISTS ${path})
            continue() # generated: left as it is
        endif()
        file(READ ${path} text)
        if(text MATCHES "#include \"moc_|\\.moc\"")
            continue()
        endif()
        list(APPEND grouped ${path})
    endforeach()
    list(LENGTH grouped count)
    if(count LESS 2)
        return()
    endif()
    set(index 0)
    set(in_group 0)
    set(text "")
    foreach(path IN LISTS grouped)
        file(RELATIVE_PATH relative ${unity_dir} ${path})
        string(APPEND text "#include \"${relative}\"\n")
        math(EXPR in_group "${in_group} + 1")
        if(in_group EQUAL QV_UNITY_BATCH)
            qv_unity_write(${target} ${unity_dir} ${index} "${text}")
            math(EXPR index "${index} + 1")
            set(in_group 0)
            set(text "")
        endif()
    endforeach()
    if(in_group GREATER 0)
        qv_unity_write(${target} ${unity_dir} ${index} "${text}")
    endif()
    set_source_files_properties(${grouped} TARGET_DIRECTORY ${target}
                                PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

function(qv_unity_write target unity_dir index text)
    set(file ${unity_dir}/${target}_${index}.cpp)
    # Written only when its text changes, so an unchanged group is not compiled again.
    file(CONFIGURE OUTPUT ${file} CONTENT "// Generated: the files of one group.\n${text}")
    target_sources(${target} PRIVATE ${file})
    set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES
                                SKIP_AUTOMOC ON)
endfunction()
