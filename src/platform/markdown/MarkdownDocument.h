#pragma once

#include "platform/markdown/MarkdownNode.h"

#include <memory>
#include <string_view>

// A Markdown text parsed by cmark-gfm with the table, strikethrough and
// tasklist extensions, smart punctuation and source positions. Owns the tree;
// nodes are handles into it. Parsing never fails (any byte string is a
// document). Any thread; one document is used by one thread at a time.
class MarkdownDocument {
public:
    static MarkdownDocument parse(std::string_view utf8);

    MarkdownNode root() const;

private:
    struct Free {
        void operator()(cmark_node* node) const;
    };
    explicit MarkdownDocument(cmark_node* root) : m_root(root) {}
    std::unique_ptr<cmark_node, Free> m_root;
};
