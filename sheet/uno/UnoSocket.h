// The link's end of a UNO connection: a Unix socket that the link connects itself, so that it
// can ask the kernel who listens on the other end before a single byte is sent.
#pragma once

#include <atomic>
#include <string>

#include <com/sun/star/connection/XConnection.hpp>
#include <cppuhelper/implbase1.hxx>

class CUnoSocketConnection final : public cppu::WeakImplHelper1<css::connection::XConnection> {
public:
    // The connection to the socket at path; null when nobody listens there. Throws
    // CSheetForeignPipe, having closed the connection, when the listener is another user's.
    static css::uno::Reference<css::connection::XConnection> Connect(const std::string& path);

    ~CUnoSocketConnection() override;

    sal_Int32 SAL_CALL read(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count) override;
    void SAL_CALL write(const css::uno::Sequence<sal_Int8>& bytes) override;
    void SAL_CALL flush() override;
    // Ends a read or write that waits in another thread; the socket itself goes with the object.
    void SAL_CALL close() override;
    rtl::OUString SAL_CALL getDescription() override;

private:
    CUnoSocketConnection(int fd, rtl::OUString description) : m_fd(fd), m_description(std::move(description)) {}

    const int m_fd;
    const rtl::OUString m_description;
    std::atomic<bool> m_closed{false};
};
