#pragma once

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The YAML of content/ read through libyaml into a compact tree: scalars in
// one pool, nodes in one array. Read-only nodes with the calls the bank
// readers use. A large bank need not be held whole: the items of one sequence
// can be handed over one at a time as they are read, and dropped.
namespace quizdesk::bank::yaml {

class Tree;

struct Mark {
    int line = -1;   // from 0
    bool is_null() const { return line < 0; }
};

class Node {
public:
    Node() = default;
    Node(const Tree *tree, std::int32_t index) : m_tree(tree), m_index(index) {}

    bool IsDefined() const { return m_index >= 0; }
    // A plain scalar "", "~", "null", "Null" or "NULL".
    bool IsNull() const;
    bool IsScalar() const;
    bool IsMap() const;
    bool IsSequence() const;
    // The text of a scalar, as written (UTF-8).
    std::string Scalar() const;
    QString text() const;
    // Items of a sequence, pairs of a map.
    std::size_t size() const;
    Node operator[](std::size_t index) const;
    // The value of the first pair whose key is the scalar `key`; undefined when there is none.
    Node operator[](const char *key) const;
    Mark mark() const;

    class Iterator;
    Iterator begin() const;
    Iterator end() const;

private:
    std::uint32_t child(std::size_t i) const;

    const Tree *m_tree = nullptr;
    std::int32_t m_index = -1;
};

struct Pair {
    Node first, second;
};

// Over the items of a sequence (`*it`) or the pairs of a map (`it->first`, `it->second`).
class Node::Iterator {
public:
    Iterator(const Node *container, std::size_t at) : m_container(container), m_at(at) {}
    bool operator!=(const Iterator &other) const { return m_at != other.m_at; }
    Iterator &operator++()
    {
        ++m_at;
        return *this;
    }
    Node operator*() const;
    const Pair *operator->();

private:
    const Node *m_container;
    std::size_t m_at;
    Pair m_pair;
};

inline Node::Iterator Node::begin() const { return {this, 0}; }
inline Node::Iterator Node::end() const { return {this, size()}; }

// What parse() reports when the text is not YAML.
struct SyntaxError {
    int line = 0;     // from 1
    int column = 0;   // from 1
    QString problem;
};

class Tree {
public:
    // Called with each item of the sequence that is the value of `streamed` in
    // the top-level map, as soon as it is read; the item is dropped after.
    // Returning false stops reading (parse() then returns false without a syntax error).
    using ItemSink = std::function<bool(const Node &item)>;

    // Reads the first document of `input`. Returns false on a syntax error
    // (`syntaxError` then set) or when `sink` stopped it.
    bool parse(QIODevice *input, SyntaxError *syntaxError, const char *streamed = nullptr, const ItemSink &sink = {});
    // The top node; undefined for an empty document.
    Node root() const { return m_root >= 0 ? Node(this, m_root) : Node(); }

private:
    friend class Node;
    enum class Kind : std::uint8_t { Scalar, Sequence, Map };
    struct Entry {
        Kind kind;
        bool plain = false;            // a scalar written without quotes or block indicator
        bool streamed = false;         // a sequence whose items were handed over, not kept
        std::int32_t line = 0;
        std::uint32_t offset = 0;      // scalar: into m_pool; container: into m_children
        std::uint32_t count = 0;       // scalar: bytes; container: children (a map: keys and values)
    };
    std::string m_pool;
    std::vector<Entry> m_nodes;
    std::vector<std::uint32_t> m_children;
    std::int32_t m_root = -1;
};

} // namespace quizdesk::bank::yaml
