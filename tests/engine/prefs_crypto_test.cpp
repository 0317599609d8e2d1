// The store's keys and name hashes are fixed by what players already have on disk: every byte of the
// derivation must stay as it was written, whatever library calls produce it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "store/PrefsCrypto.h"

namespace pc = engine::prefs_crypto;

namespace {

std::string Hex(const pc::Key& k) {
    std::string out;
    char b[3];
    for (auto c : k) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

struct Derivation {
    const char* name;
    std::string material;
    const char* namesKey;
    const char* valuesKey;
};

// HKDF-SHA256, salt "zorbel.prefs", infos "entry names" and "entry values", as stores were first sealed.
const Derivation kDerivations[] = {
    {"empty_material_as_one_zero_byte", std::string(), "13e635711e5efdc907bc226f7b060d122a609b92a37aae7146223c1f8e0a4e54",
     "6ebd9b889278cc973e8573a5a348468d07f99cb441d434baec6fd3204e47f40c"},
    {"one_zero_byte", std::string(1, '\0'), "13e635711e5efdc907bc226f7b060d122a609b92a37aae7146223c1f8e0a4e54",
     "6ebd9b889278cc973e8573a5a348468d07f99cb441d434baec6fd3204e47f40c"},
    {"text_setting", "a setting of sixteen", "f71ebb89dc6d0e8e80ae1e4710b275b59359148ac6f009e30489cd13a118ed52",
     "3cac1f68fd3ed96536a6a2f80d9acbb5d85e199a9955e777fedf74128a1db5ed"},
    {"install_key_bytes",
     std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17"
                 "\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f",
                 32),
     "a76bbc39309684d652c2cd5560fd031ac79734fbc735b3b3f8b866ef53141fc7",
     "6c9fc73228f5f7b43d43cd876d29719966e89e6b7e38106cd44dc0573d7d8a20"},
};

class PrefsCryptoDerivation : public testing::TestWithParam<Derivation> {};

TEST_P(PrefsCryptoDerivation, GivesTheKeysStoresWereSealedWith) {
    const Derivation& d = GetParam();
    auto keys = pc::DeriveKeys(d.material);
    ASSERT_TRUE(keys);
    EXPECT_EQ(Hex(keys->keyHash), d.namesKey);
    EXPECT_EQ(Hex(keys->cipher), d.valuesKey);
}

INSTANTIATE_TEST_SUITE_P(Materials, PrefsCryptoDerivation, testing::ValuesIn(kDerivations),
                         [](const testing::TestParamInfo<Derivation>& i) { return std::string(i.param.name); });

// HMAC-SHA256 under the names key of the one-zero-byte material.
TEST(PrefsCryptoKeyedHash, HidesNamesAsStoredOnDisk) {
    auto keys = pc::DeriveKeys(std::string(1, '\0'));
    ASSERT_TRUE(keys);
    const struct {
        std::string data;
        const char* hash;
    } cases[] = {
        {"", "d42d3705d4ad2919326643afeb02c336e79889450b23bc5b10f871a82ff39d92"},
        {"BestRecord_DropCoinManager", "4f7bf3947074074497be060fa4dc4f46a4ee081e69338df7042b962c2a4fff1b"},
        // Longer than one SHA-256 block.
        {std::string(200, 'x'), "7e8462d01e02e4a17891eb80d4298efa4997877b32d90d5bc4ea63a05a9570f2"},
    };
    for (const auto& c : cases) {
        auto h = pc::KeyedHash(keys->keyHash, c.data);
        ASSERT_TRUE(h) << c.data.size();
        EXPECT_EQ(Hex(*h), c.hash) << c.data.size();
        // The same twice: nothing carried over from one call to the next.
        EXPECT_EQ(Hex(*pc::KeyedHash(keys->keyHash, c.data)), c.hash);
    }
}

TEST(PrefsCryptoSeal, OpensWhatItSealedAndNothingTampered) {
    auto keys = pc::DeriveKeys("seal test");
    ASSERT_TRUE(keys);
    const pc::Bytes aad{1, 2, 3}, plain{'m', 'o', 'n', 'e', 'y'};
    auto sealed = pc::Seal(keys->cipher, aad, plain);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(pc::Open(keys->cipher, aad, *sealed), plain);
    pc::Sealed bent = *sealed;
    bent.ciphertext[0] ^= 1;
    EXPECT_FALSE(pc::Open(keys->cipher, aad, bent));
    EXPECT_FALSE(pc::Open(keys->cipher, pc::Bytes{1, 2, 4}, *sealed));
    EXPECT_FALSE(pc::Open(keys->keyHash, aad, *sealed));
}

}  // namespace
