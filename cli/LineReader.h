// Lines from a file descriptor, read through a large buffer.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CLineReader {
public:
    // beforeWait runs before every read that may block, so that answers written so far can be
    // flushed to whoever waits for them before the reader waits for more input.
    CLineReader(int fd, std::function<void()> beforeWait);

    // The next line without its LF or CR LF; false at the end of the input or on a read error.
    bool Next(std::string& line);

    // The errno of a failed read, 0 when the input simply ended.
    int Error() const { return m_error; }

private:
    int m_fd;
    std::function<void()> m_beforeWait;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    int m_error = 0;
};
