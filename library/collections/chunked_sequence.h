// A sequence of values kept in chunks of a few hundred, so that inserting or removing in the middle
// moves one chunk's values instead of all that follow: a sorted view of 200,000 items takes each
// arrival at its sorted place in about a microsecond. Index access looks the chunk up by bisection
// over the chunks' first indexes, and in constant time when it is the chunk of the previous access
// or the next one, as in a walk over the sequence.
#pragma once

#include <algorithm>
#include <vector>

template <class T>
class ChunkedSequence {
public:
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T& operator[](int index)
    {
        const int c = chunkOf(index);
        return m_chunks[c][index - m_starts[c]];
    }
    const T& operator[](int index) const { return const_cast<ChunkedSequence&>(*this)[index]; }

    // Inserts the value in front of the one at `index` (0 <= index <= size).
    void insert(int index, T value)
    {
        if (m_chunks.empty()) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(kMaxChunk);
            m_starts.push_back(0);
        }
        const int c = index == m_size ? int(m_chunks.size()) - 1 : chunkOf(index);
        std::vector<T>& chunk = m_chunks[c];
        chunk.insert(chunk.begin() + (index - m_starts[c]), std::move(value));
        ++m_size;
        for (size_t next = c + 1; next < m_starts.size(); ++next) ++m_starts[next];
        if (int(chunk.size()) >= kMaxChunk) split(c);
    }

    // Takes the value at `index` (0 <= index < size) out.
    T take(int index)
    {
        const int c = chunkOf(index);
        std::vector<T>& chunk = m_chunks[c];
        const auto at = chunk.begin() + (index - m_starts[c]);
        T value = std::move(*at);
        chunk.erase(at);
        --m_size;
        for (size_t next = c + 1; next < m_starts.size(); ++next) --m_starts[next];
        if (chunk.empty()) {
            m_chunks.erase(m_chunks.begin() + c);
            m_starts.erase(m_starts.begin() + c);
            m_hint = 0;
        }
        return value;
    }

    void clear()
    {
        m_chunks.clear();
        m_starts.clear();
        m_size = 0;
        m_hint = 0;
    }

    // Orders every value with std::stable_sort under `less`.
    template <class Less>
    void stableSort(Less less)
    {
        std::vector<T> all;
        all.reserve(m_size);
        takeAll([&](T&& value) { all.push_back(std::move(value)); });
        std::stable_sort(all.begin(), all.end(), less);
        assign(std::move(all));
    }

    // Hands every value to `take` in order, then is empty.
    template <class Take>
    void takeAll(Take take)
    {
        for (std::vector<T>& chunk : m_chunks)
            for (T& value : chunk) take(std::move(value));
        clear();
    }

    // Holds the values, in their order, instead of its own.
    void assign(std::vector<T> values)
    {
        clear();
        for (T& value : values) append(std::move(value));
    }

    // Adds the value at the end; a sequence built this way has its chunks half full, with room to
    // take insertions.
    void append(T value)
    {
        if (m_chunks.empty() || int(m_chunks.back().size()) >= kMaxChunk / 2) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(kMaxChunk);
            m_starts.push_back(m_size);
        }
        m_chunks.back().push_back(std::move(value));
        ++m_size;
    }

private:
    static constexpr int kMaxChunk = 256;

    int chunkOf(int index)
    {
        const int n = int(m_chunks.size());
        for (int c = m_hint; c < std::min(m_hint + 2, n); ++c) {
            if (index >= m_starts[c] && index < m_starts[c] + int(m_chunks[c].size())) return m_hint = c;
        }
        m_hint = int(std::upper_bound(m_starts.begin(), m_starts.end(), index) - m_starts.begin()) - 1;
        return m_hint;
    }

    // Moves the second half of a full chunk into a new chunk behind it.
    void split(int c)
    {
        std::vector<T> back;
        back.reserve(kMaxChunk);
        std::vector<T>& front = m_chunks[c];
        const auto half = front.begin() + int(front.size()) / 2;
        for (auto it = half; it != front.end(); ++it) back.push_back(std::move(*it));
        front.erase(half, front.end());
        const int start = m_starts[c] + int(front.size());
        m_chunks.insert(m_chunks.begin() + c + 1, std::move(back));
        m_starts.insert(m_starts.begin() + c + 1, start);
    }

    std::vector<std::vector<T>> m_chunks;  // none empty
    std::vector<int> m_starts;             // the index of each chunk's first value
    int m_size = 0;
    int m_hint = 0;  // the chunk of the latest access
};
