// A growable array of small trivially copyable records, for the analysed arrays. Unlike a
// vector it lets a writer fill reserved room through a plain pointer and say afterwards how
// much it wrote, and room that is reserved but never written is never touched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

template <typename T>
class RecordArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

public:
    T* data() { return m_data.get(); }
    const T* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* begin() { return data(); }
    T* end() { return data() + m_size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_size; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    void clear() { m_size = 0; }
    // Room for at least n records; the first size() are kept.
    void reserve(std::size_t n)
    {
        if (n <= m_capacity)
            return;
        auto larger = std::make_unique_for_overwrite<T[]>(n);
        if (m_size != 0)
            std::memcpy(larger.get(), m_data.get(), m_size * sizeof(T));
        m_data = std::move(larger);
        m_capacity = n;
    }
    // Room for at least n records, growing geometrically when it grows.
    void reserveAhead(std::size_t n)
    {
        if (n > m_capacity)
            reserve(std::max(n, 2 * m_capacity));
    }
    // The first n records (n <= capacity()) are the contents, as a writer filled them.
    void setSize(std::size_t n) { m_size = n; }
    void push_back(const T& record)
    {
        if (m_size == m_capacity)
            reserveAhead(std::max<std::size_t>(16, m_size + 1));
        m_data[m_size++] = record;
    }

private:
    std::unique_ptr<T[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
