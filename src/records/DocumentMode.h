#pragma once

#include <QHashFunctions>
#include <QString>
#include <array>
#include <optional>

// How the preview panel shows a document that can be edited.
class DocumentMode {
public:
    enum Value : quint8 { preview, edit, split };

    constexpr DocumentMode(Value value = preview) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static std::optional<DocumentMode> fromRawValue(const QString& rawValue);
    QString rawValue() const;

    static constexpr std::array<DocumentMode, 3> allCases() { return {preview, edit, split}; }

private:
    Value m_value;
};

inline size_t qHash(DocumentMode mode, size_t seed = 0)
{
    return qHash(int(DocumentMode::Value(mode)), seed);
}
