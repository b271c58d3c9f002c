// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_file.h"

#include "records/io_error.h"

namespace records {
namespace {

void raiseOn(const platform::FileResult& result)
{
    if (result)
        throw IoError(ioErrorCode(*result));
}

} // namespace

bool RecordFile::exists() const
{
    return platform::existsAsNonFolder(m_name);
}

void RecordFile::openExisting()
{
    raiseOn(m_file.open(m_name, platform::FileHandle::Missing::Fail));
}

void RecordFile::openOrCreate()
{
    raiseOn(m_file.open(m_name, platform::FileHandle::Missing::CreatePrivate));
}

std::int64_t RecordFile::size() const
{
    std::int64_t bytes = 0;
    raiseOn(m_file.size(bytes));
    return bytes;
}

void RecordFile::readAt(std::int64_t pos, void* data, int count) const
{
    auto* dst = static_cast<char*>(data);
    int done = 0;
    while (done < count) {
        int n = 0;
        raiseOn(m_file.read(pos + done, dst + done, count - done, n));
        if (n == 0)
            throw IoError(kIoErrorReadBeyondEnd);
        done += n;
    }
}

void RecordFile::writeAt(std::int64_t pos, const void* data, int count) const
{
    const std::int64_t sizeBefore = size();
    const auto* src = static_cast<const char*>(data);
    int done = 0;
    // A write that fails part-way is taken back as far as it grew the file: a torn
    // record would otherwise stay behind and read as a record of its own. Only while the
    // file still ends where this write left it, so nobody else's record is cut.
    const auto fail = [&](int code) {
        std::int64_t now = 0;
        if (done > 0 && !m_file.size(now) && now == pos + done && now > sizeBefore)
            (void)m_file.truncate(sizeBefore);
        throw IoError(code);
    };
    while (done < count) {
        int n = 0;
        if (const platform::FileResult error =
                m_file.write(pos + done, src + done, count - done, n))
            fail(ioErrorCode(*error));
        if (n == 0)
            fail(kIoErrorDiskFull);
        done += n;
    }
}

void RecordFile::replaceWith(const char* bytes, std::int64_t size) const
{
    raiseOn(m_file.replaceWith(m_name, bytes, size));
}

RecordFile::Lock::Lock(const RecordFile& file) : m_file(file)
{
    raiseOn(file.m_file.lock());
}

void RecordFile::closeChecked()
{
    raiseOn(m_file.close());
}

} // namespace records
