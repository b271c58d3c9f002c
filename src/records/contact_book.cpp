// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/contact_book.h"

#include "records/io_error.h"

#include <algorithm>

namespace records {

void ContactBook::loadNames(const NameStep& addName)
{
    if (!openToLoad())
        return;
    readToEnd([&](int index) {
        const QString name = m_buffer.Name.text();
        addName(name);
        tableEntry(index).Name.assign(name);
    });
}

void ContactBook::loadPhones(const NameStep& addName)
{
    if (!openToLoad())
        return;
    // Nothing uses the handle after loading, whatever the outcome.
    struct Release {
        ContactBook& book;
        ~Release() { book.release(); }
    } release{*this};
    readToEnd([&](int index) {
        addName(m_buffer.Name.text());
        tableEntry(index).Phone.assign(m_buffer.Phone.text());
    });
}

void ContactBook::save(int overwriteIndex, const QString& name, const QString& phone)
{
    // The file the editor loaded may have been deleted or replaced since (a contact removed
    // from the command line rewrites it whole): the user sees the file by its name, so that
    // is where the record goes, and an overwrite goes to the contact the user chose.
    bool replaced = false;
    for (int attempt = 1;; ++attempt) {
        if (m_file.isOpen() && !m_file.isStillNamed()) {
            release();
            replaced = true;
        }
        openForSave();
        // Finding the end and writing are one step for every copy of the program.
        const RecordFile::Lock lock(m_file);
        // Replaced while this waited for the lock: the lock belongs to the file now named.
        // (A few times at most: a file system that cannot tell must still get its record.)
        if (attempt < 8 && !m_file.isStillNamed())
            continue;
        if (replaced && overwriteIndex >= 0)
            overwriteIndex = findByName(overwriteIndex);
        if (overwriteIndex >= 0)
            seekRecord(overwriteIndex);
        else
            walkToEnd();
        m_buffer.Name.assign(name);
        m_buffer.Phone.assign(phone);
        writeBuffer();
        m_file.closeChecked();
        return;
    }
}

int ContactBook::findByName(int loadedIndex)
{
    const ContactRecord* loaded = findEntry(loadedIndex);
    if (!loaded)
        return -1;
    const QString wanted = loaded->Name.text();
    const std::int64_t size = m_file.size();
    // The same place first: a file replaced by a copy keeps its order.
    const std::int64_t same = static_cast<std::int64_t>(loadedIndex) * kContactRecordSize;
    ContactRecord record{};
    if (same + kContactRecordSize <= size) {
        m_file.readAt(same, &record, kContactRecordSize);
        if (record.Name.text() == wanted)
            return loadedIndex;
    }
    for (std::int64_t at = 0; at + kContactRecordSize <= size; at += kContactRecordSize) {
        m_file.readAt(at, &record, kContactRecordSize);
        if (record.Name.text() == wanted)
            return static_cast<int>(at / kContactRecordSize);
    }
    return -1;
}

QString ContactBook::name(int index) const
{
    const ContactRecord* entry = findEntry(index);
    return entry ? entry->Name.text() : QString();
}

QString ContactBook::phone(int index) const
{
    const ContactRecord* entry = findEntry(index);
    return entry ? entry->Phone.text() : QString();
}

void ContactBook::release() noexcept
{
    m_file.close();
}

bool ContactBook::openToLoad()
{
    m_file.close();
    m_position = 0;
    if (!m_file.exists())
        return false;
    m_file.openExisting();
    return true;
}

void ContactBook::openForSave()
{
    if (m_file.isOpen())
        return;
    m_position = 0;
    m_file.openOrCreate();
}

void ContactBook::readToEnd(const std::function<void(int)>& step)
{
    int index = static_cast<int>(m_position / kContactRecordSize);
    while (index < kContactListLimit && m_position < m_file.size()) {
        m_file.readAt(m_position, &m_buffer, kContactRecordSize);
        step(index);
        ++index;
        seekRecord(index);
    }
}

void ContactBook::seekRecord(int index)
{
    if (!m_file.isOpen())
        throw IoError(kIoErrorFileNotOpen);
    m_position = static_cast<std::int64_t>(index) * kContactRecordSize;
}

void ContactBook::walkToEnd()
{
    // Walking record by record would leave the last record in the buffer (its tail bytes
    // go into the appended record) and fail on a partial last record. Reading just that
    // last record does the same, without walking through a huge file.
    const std::int64_t size = m_file.size();
    if (m_position >= size)
        return;
    const std::int64_t last = (size - 1) / kContactRecordSize * kContactRecordSize;
    m_position = std::max(m_position, last);
    m_file.readAt(m_position, &m_buffer, kContactRecordSize);
    m_position += kContactRecordSize;
}

void ContactBook::writeBuffer()
{
    m_file.writeAt(m_position, &m_buffer, kContactRecordSize);
    m_position += kContactRecordSize;
}

ContactRecord& ContactBook::tableEntry(int index)
{
    if (static_cast<std::size_t>(index) >= m_table.size())
        m_table.resize(static_cast<std::size_t>(index) + 1);
    return m_table[static_cast<std::size_t>(index)];
}

const ContactRecord* ContactBook::findEntry(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_table.size())
        return nullptr;
    return &m_table[static_cast<std::size_t>(index)];
}

} // namespace records
