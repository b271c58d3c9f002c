#include "records/contact_book.h"

#include "records/io_error.h"

#include <algorithm>

namespace records {
namespace {

ContactRecord& tableEntry(int index)
{
    if (static_cast<std::size_t>(index) >= ContactTable.size())
        ContactTable.resize(static_cast<std::size_t>(index) + 1);
    return ContactTable[static_cast<std::size_t>(index)];
}

const ContactRecord* findEntry(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= ContactTable.size())
        return nullptr;
    return &ContactTable[static_cast<std::size_t>(index)];
}

} // namespace

bool ContactFileState::open()
{
    m_file.close();
    m_position = 0;
    if (!m_file.exists())
        return false;
    m_file.openExisting();
    return true;
}

void ContactFileState::openForSave()
{
    if (m_file.isOpen())
        return;
    m_position = 0;
    m_file.openOrCreate();
}

void ContactFileState::readToEnd(const std::function<void(int)>& step)
{
    int index = static_cast<int>(m_position / kContactRecordSize);
    while (index < kContactListLimit && m_position < m_file.size()) {
        m_file.readAt(m_position, &ContactBuffer, kContactRecordSize);
        step(index);
        ++index;
        seekRecord(index);
    }
}

void ContactFileState::seekRecord(int index)
{
    if (!m_file.isOpen())
        throw IoError(kIoErrorFileNotOpen);
    m_position = static_cast<std::int64_t>(index) * kContactRecordSize;
}

void ContactFileState::walkToEnd()
{
    // Walking record by record would leave the last record in ContactBuffer (its tail
    // bytes go into the appended record) and fail on a partial last record. Reading just
    // that last record does the same, without walking through a huge file.
    const std::int64_t size = m_file.size();
    if (m_position >= size)
        return;
    const std::int64_t last = (size - 1) / kContactRecordSize * kContactRecordSize;
    m_position = std::max(m_position, last);
    m_file.readAt(m_position, &ContactBuffer, kContactRecordSize);
    m_position += kContactRecordSize;
}

void ContactFileState::writeBuffer()
{
    m_file.writeAt(m_position, &ContactBuffer, kContactRecordSize);
    m_position += kContactRecordSize;
}

void ContactFileState::closeChecked()
{
    m_file.closeChecked();
}

void ContactFileState::release() noexcept
{
    m_file.close();
}

void LoadContactNames(const std::function<void(const QString&)>& addName)
{
    if (!ContactFile.open())
        return;
    ContactFile.readToEnd([&](int index) {
        const QString name = ContactBuffer.Name.text();
        addName(name);
        tableEntry(index).Name.assign(name);
    });
}

void LoadContactPhones(const std::function<void(const QString&)>& addName)
{
    if (!ContactFile.open())
        return;
    // Nothing uses the handle after loading, whatever the outcome.
    struct Release {
        ~Release() { ContactFile.release(); }
    } release;
    ContactFile.readToEnd([&](int index) {
        addName(ContactBuffer.Name.text());
        tableEntry(index).Phone.assign(ContactBuffer.Phone.text());
    });
}

void SaveContact(int overwriteIndex, const QString& name, const QString& phone)
{
    // The file the editor loaded may have been deleted or renamed over since: the user
    // sees the file by its name, so that is where the record goes.
    if (ContactFile.isOpen() && !ContactFile.isStillNamed())
        ContactFile.release();
    ContactFile.openForSave();
    // Finding the end and writing are one step for every copy of the program.
    const RecordFile::Lock lock(ContactFile.file());
    if (overwriteIndex >= 0)
        ContactFile.seekRecord(overwriteIndex);
    else
        ContactFile.walkToEnd();
    ContactBuffer.Name.assign(name);
    ContactBuffer.Phone.assign(phone);
    ContactFile.writeBuffer();
    ContactFile.closeChecked();
}

QString ContactTableName(int index)
{
    const ContactRecord* entry = findEntry(index);
    return entry ? entry->Name.text() : QString();
}

QString ContactTablePhone(int index)
{
    const ContactRecord* entry = findEntry(index);
    return entry ? entry->Phone.text() : QString();
}

} // namespace records
