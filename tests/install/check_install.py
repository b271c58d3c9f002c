#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Installs the built program into a temporary prefix and packs it as a .deb, then
checks the installed files: the program runs, the desktop entry is valid and names the
program and its icon, the AppStream metadata is valid and names the desktop entry, the
licence and this release, every icon size is a PNG of that size, the manual page reads,
and the package holds the same files and depends on the browser engine it needs."""

import argparse
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def installed_files(root):
    files = set()
    for folder, _, names in os.walk(root):
        for name in names:
            files.add(os.path.relpath(os.path.join(folder, name), root))
    return files


# The library folder the build installs into (the page's library lies in it).
LIBDIR = "lib"


def expected_files(prefix_rel):
    files = {
        f"{prefix_rel}bin/quorvalis",
        f"{prefix_rel}{LIBDIR}/quorvalis/libquorvalis-webengine.so",
        f"{prefix_rel}share/applications/quorvalis.desktop",
        f"{prefix_rel}share/man/man1/quorvalis.1.gz",
        f"{prefix_rel}share/metainfo/org.example.quorvalis.metainfo.xml",
        f"{prefix_rel}share/dbus-1/services/net.dunmere.Quorvalis.service",
        f"{prefix_rel}share/dbus-1/interfaces/net.dunmere.Quorvalis.xml",
        f"{prefix_rel}share/doc/quorvalis/LICENSE",
    }
    for size in ICON_SIZES:
        files.add(f"{prefix_rel}share/icons/hicolor/{size}x{size}/apps/quorvalis.png")
    return files


def check_prefix(prefix, version):
    files = installed_files(prefix)
    check(files == expected_files(""), f"installed files are exactly the expected ones: {sorted(files)}")

    program = os.path.join(prefix, "bin/quorvalis")
    check(os.access(program, os.X_OK), "bin/quorvalis is executable")
    result = run([program, "--version"])
    check(result.returncode == 0 and result.stdout == f"quorvalis {version}\n",
          f"the installed program runs: {result.returncode} {result.stdout!r} {result.stderr!r}")

    # Chromium's libraries come with the page's library, loaded once the login dialog is
    # up; the program itself starts without them, whichever linker made it.
    dynamic = run(["readelf", "--dynamic", program]).stdout
    needed = [line.split("[")[-1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]
    check(needed and not any("WebEngine" in name for name in needed),
          f"the program links no WebEngine library: {needed}")

    desktop = os.path.join(prefix, "share/applications/quorvalis.desktop")
    validator = shutil.which("desktop-file-validate")
    check(validator is not None, "desktop-file-validate is there (desktop-file-utils)")
    if validator:
        result = run([validator, desktop])
        check(result.returncode == 0 and not result.stdout.strip(),
              f"the desktop entry is valid: {result.stdout}{result.stderr}")
    with open(desktop, encoding="utf-8") as f:
        entry = f.read().splitlines()
    check("Exec=quorvalis --records-in-documents %u" in entry and "Icon=quorvalis" in entry,
          "the desktop entry starts the program in the records folder (with the link it is "
          "given) and names its icon")
    check("MimeType=x-scheme-handler/sms;" in entry, "the desktop entry takes sms: links")

    check_metainfo(prefix, version)

    with open(os.path.join(prefix, "share/doc/quorvalis/LICENSE"), encoding="utf-8") as f:
        licence = f.read()
    check("GNU GENERAL PUBLIC LICENSE" in licence and "Version 3, 29 June 2007" in licence,
          "the licence is the GPL, version 3")

    for size in ICON_SIZES:
        icon = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/quorvalis.png")
        check(png_size(icon) == (size, size), f"icon {size}x{size} is a PNG of that size")

    with gzip.open(os.path.join(prefix, "share/man/man1/quorvalis.1.gz"), "rt") as f:
        page = f.read()
    check(page.startswith(".TH QUORVALIS 1"), "the manual page has its title line")
    # Written as troff writes them: a hyphen is "\-".
    for command in ("send", r"\-\-password\-stdin", "history", "contacts import", "EXIT STATUS",
                    "net.dunmere.Quorvalis"):
        check(command in page, f"the manual page covers {command}")

    check_bus_files(prefix, os.path.abspath(program))


def check_bus_files(root, program):
    """The session bus starts the program it names where it is installed, and callers find
    the interface the program exports."""
    service = os.path.join(root, "share/dbus-1/services/net.dunmere.Quorvalis.service")
    with open(service, encoding="utf-8") as f:
        lines = f.read().splitlines()
    check(lines[:1] == ["[D-BUS Service]"], f"the activation file's group: {lines}")
    check("Name=net.dunmere.Quorvalis" in lines, f"the activation file names the bus name: {lines}")
    check(f"Exec={program} --started-by-bus" in lines, f"the activation file starts {program}: {lines}")
    interface = ElementTree.parse(os.path.join(root, "share/dbus-1/interfaces/net.dunmere.Quorvalis.xml"))
    names = [i.get("name") for i in interface.getroot().iter("interface")]
    check(names == ["net.dunmere.Quorvalis"], f"the installed interface: {names}")


def check_metainfo(prefix, version):
    """The metadata a software centre reads: valid for appstreamcli (offline, pedantic),
    launching the installed desktop entry, under the program's licence, with this release."""
    metainfo = os.path.join(prefix, "share/metainfo/org.example.quorvalis.metainfo.xml")
    validator = shutil.which("appstreamcli")
    check(validator is not None, "appstreamcli is there (appstream)")
    if validator:
        result = run([validator, "validate", "--no-net", "--pedantic", metainfo])
        check(result.returncode == 0 and "Validation was successful" in result.stdout,
              f"the AppStream metadata is valid: {result.stdout}{result.stderr}")
    root = ElementTree.parse(metainfo).getroot()
    check(root.findtext("id") == "org.example.quorvalis", f"metainfo id: {root.findtext('id')}")
    launchable = root.findtext("launchable")
    check(launchable is not None and
          os.path.exists(os.path.join(prefix, "share/applications", launchable)),
          f"the metainfo launches the installed desktop entry: {launchable}")
    check(root.findtext("project_license") == "GPL-3.0-or-later",
          f"the metainfo names the licence: {root.findtext('project_license')}")
    releases = [r.get("version") for r in root.iter("release")]
    check(releases[:1] == [version], f"the newest release is this version: {releases}")
    check(root.find("content_rating") is not None, "the metainfo has a content rating")


def check_package(build, work, version):
    out = os.path.join(work, "package")
    result = run(["cpack", "-G", "DEB", "-B", out], cwd=build)
    check(result.returncode == 0, f"cpack succeeds: {result.stdout[-2000:]}{result.stderr[-2000:]}")
    debs = [name for name in os.listdir(out) if name.endswith(".deb")] if os.path.isdir(out) else []
    check(len(debs) == 1, f"cpack made one .deb: {debs}")
    if len(debs) != 1:
        return
    deb = os.path.join(out, debs[0])

    unpacked = os.path.join(work, "unpacked")
    result = run(["dpkg-deb", "-x", deb, unpacked])
    check(result.returncode == 0, f"the .deb unpacks: {result.stderr}")
    files = installed_files(unpacked)
    check(files == expected_files("usr/"), f"the .deb holds the installed files under /usr: {sorted(files)}")
    with open(os.path.join(unpacked, "usr/share/dbus-1/services/net.dunmere.Quorvalis.service"),
              encoding="utf-8") as f:
        check("Exec=/usr/bin/quorvalis --started-by-bus" in f.read().splitlines(),
              "the package's activation file starts /usr/bin/quorvalis")

    fields = {}
    for field in ("Package", "Version", "Depends", "Architecture"):
        fields[field] = run(["dpkg-deb", "-f", deb, field]).stdout.strip()
    check(fields["Package"] == "quorvalis", f"package name: {fields['Package']}")
    check(fields["Version"] == version, f"package version: {fields['Version']}")
    depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
    for needed in ("libqt6webenginecore6", "libqt6webenginecore6-bin", "qt6-qpa-plugins", "libsodium23",
                   "libqt6keychain1", "libsecret-1-0"):
        check(needed in depends, f"the package depends on {needed}: {fields['Depends']}")


def main():
    global LIBDIR
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--libdir", default="lib")
    args = parser.parse_args()
    LIBDIR = args.libdir

    with tempfile.TemporaryDirectory() as work:
        prefix = os.path.join(work, "prefix")
        result = run(["cmake", "--install", args.build, "--prefix", prefix])
        check(result.returncode == 0, f"cmake --install succeeds: {result.stdout}{result.stderr}")
        if result.returncode == 0:
            check_prefix(prefix, args.version)
        check_package(args.build, work, args.version)

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("installed files and package are as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
