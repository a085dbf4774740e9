/*
 * Carries a UNO connection over a Unix stream socket. Connect checks the listener's user before it
 * hands out an object, which from then on owns the descriptor. read and write loop until the whole
 * count is moved or the connection ends; close only shuts the traffic down, and the destructor
 * releases the descriptor.
 */
#include "UnoSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <com/sun/star/io/IOException.hpp>

#include "SheetError.h"
#include "UnoText.h"

using namespace css;

uno::Reference<connection::XConnection> CUnoSocketConnection::Connect(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero, which the copy below includes; one that does not
    // fit counts as nobody listening.
    if (path.size() >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    int connected = -1;
    do {
        connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        ::close(fd);
        return nullptr;
    }
    // Whoever can bind a socket at the path between the check of the path and this connection
    // would receive what the link sends: the kernel names the listener's user.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer || peer.uid != geteuid()) {
        ::close(fd);
        throw CSheetForeignPipe();
    }
    return new CUnoSocketConnection(fd, ToUno("socket," + path));
}

CUnoSocketConnection::~CUnoSocketConnection() { ::close(m_fd); }

sal_Int32 CUnoSocketConnection::read(uno::Sequence<sal_Int8>& bytes, sal_Int32 count)
{
    if (m_closed)
        throw io::IOException("connection closed");
    if (count < 0)
        count = 0;
    if (bytes.getLength() != count)
        bytes.realloc(count);
    // All the bytes asked for, or fewer only at the end of the connection.
    sal_Int32 got = 0;
    while (got < count) {
        const ssize_t n = recv(m_fd, bytes.getArray() + got, static_cast<std::size_t>(count - got), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // End of stream and a receive error both end the loop, and the caller sees either as a
        // short count.
        if (n <= 0)
            break;
        got += static_cast<sal_Int32>(n);
    }
    return got;
}

void CUnoSocketConnection::write(const uno::Sequence<sal_Int8>& bytes)
{
    if (m_closed)
        throw io::IOException("connection closed");
    const sal_Int8* data = bytes.getConstArray();
    std::size_t left = static_cast<std::size_t>(bytes.getLength());
    while (left > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE, which would by
        // default end the process. The kernel may take only part of the data, so the loop goes on
        // with the rest.
        const ssize_t n = send(m_fd, data, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw io::IOException("connection lost");
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Nothing is held back here: write returns only after the kernel has taken every byte.
void CUnoSocketConnection::flush() {}

void CUnoSocketConnection::close()
{
    // Only the first call shuts down. The descriptor stays open, so its number cannot be reused
    // while another thread is still in recv or send.
    if (!m_closed.exchange(true))
        shutdown(m_fd, SHUT_RDWR);
}

rtl::OUString CUnoSocketConnection::getDescription() { return m_description; }
