/*
 * Checks SHA-256 hashing in one call, in pieces and from a copied state, against published digests
 * and Qt's own implementation.
 */
#include "support/Sha256.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

TEST(Sha256, MatchesTheStandardDigests)
{
    EXPECT_EQ(Sha256::hex(Sha256::digest("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256::hex(Sha256::digest({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    // Each byte is written below before it is read.
    QByteArray large(3'000'000, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 31 + i / 7);
    Sha256 inPieces;
    // 1000 is no multiple of the 64-byte block, so the second piece starts inside a block.
    inPieces.add(large.left(1000));
    inPieces.add(large.mid(1000));
    EXPECT_EQ(inPieces.result(), QCryptographicHash::hash(large, QCryptographicHash::Sha256));
}

TEST(Sha256, ACopyGoesOnFromTheStateReached)
{
    Sha256 hash;
    hash.add("head|");
    std::optional<Sha256> copy = hash.copy();
    ASSERT_TRUE(copy);
    copy->add("tail");
    // Both must hold: the copy includes "head|", and adding to it leaves the original untouched.
    EXPECT_EQ(copy->result(), Sha256::digest("head|tail"));
    EXPECT_EQ(hash.result(), Sha256::digest("head|"));
}

} // namespace
