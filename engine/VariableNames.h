// The distinct variable names of an analysed expression as views into its text: what a caller
// reads to label the values it hands to Evaluate, without a string made for each name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

// Where a name first occurs in the expression text.
struct NamePlace {
    std::uint32_t position;
    std::uint32_t length;
};

class VariableNames {
public:
    class iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(const char* text, const NamePlace* place) : m_text(text), m_place(place) {}

        std::string_view operator*() const { return {m_text + m_place->position, m_place->length}; }
        iterator& operator++()
        {
            ++m_place;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++m_place;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.m_place == b.m_place; }

    private:
        const char* m_text = nullptr;
        const NamePlace* m_place = nullptr;
    };

    VariableNames() = default;
    VariableNames(const char* text, std::span<const NamePlace> places) : m_text(text), m_places(places) {}

    std::size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    std::string_view operator[](std::size_t k) const { return {m_text + m_places[k].position, m_places[k].length}; }
    iterator begin() const { return {m_text, m_places.data()}; }
    iterator end() const { return {m_text, m_places.data() + m_places.size()}; }

private:
    const char* m_text = nullptr;
    std::span<const NamePlace> m_places;
};
