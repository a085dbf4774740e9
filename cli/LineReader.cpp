/*
 * Cuts a descriptor's bytes into lines. Next serves them from m_buffer between m_begin and m_end
 * and reads again only when that range is used up, so a line longer than the buffer gathers in the
 * caller's string. End of input and a read error both set m_atEnd, which stops further reads.
 */
#include "LineReader.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 1 << 16;

void StripLineEnd(std::string& line)
{
    // Sees the whole line, so a CR that arrived one read before its LF goes too.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

}  // namespace

CLineReader::CLineReader(int fd, std::function<void()> beforeWait)
    : m_fd(fd), m_beforeWait(std::move(beforeWait)), m_buffer(BufferSize)
{
}

bool CLineReader::Next(std::string& line)
{
    line.clear();
    bool partial = false;
    for (;;) {
        if (m_begin < m_end) {
            const char* start = m_buffer.data() + m_begin;
            const std::size_t available = m_end - m_begin;
            if (const void* lineFeed = std::memchr(start, '\n', available)) {
                const auto length = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - start);
                line.append(start, length);
                m_begin += length + 1;
                StripLineEnd(line);
                return true;
            }
            line.append(start, available);
            m_begin = m_end;
            // Without this, a last "a" with no line feed would be lost; after "a\n" it stays
            // false.
            partial = true;
        }
        if (m_atEnd)
            return false;
        if (m_beforeWait)
            m_beforeWait();
        const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            m_atEnd = true;
            m_error = got < 0 ? errno : 0;
            // A last line without a line feed is still a line; a lone CR before the end is
            // not a line end and stays part of it.
            return partial && m_error == 0;
        }
        m_begin = 0;
        m_end = static_cast<std::size_t>(got);
    }
}
