// The pixels of a large texture, mapped and touched by a decoder before the frame
// thread makes the texture: the texture's pixels are that memory, cleared as any
// new texture's are, and the memory is let go with the texture; memory no texture
// took is let go at once.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "../../engine/src/sdl_platform.h"
#include "platform_fixture.h"

namespace {

class TextureMemoryTest : public HeadlessPlatformTest {
protected:
    TextureMemoryTest() : HeadlessPlatformTest("crossroads-texture-memory") {}
};

// Whether any page of [at, at + bytes) is still mapped into the process.
bool mapped(void* at, std::size_t bytes) {
    std::vector<unsigned char> pages((bytes + 4095) / 4096);
    return mincore(at, bytes, pages.data()) == 0 || errno != ENOMEM;
}

// Waits up to two seconds for the range to be unmapped: textures let go are freed off the frame thread.
bool unmappedSoon(void* at, std::size_t bytes) {
    for (int i = 0; i < 200 && mapped(at, bytes); ++i) SDL_Delay(10);
    return !mapped(at, bytes);
}

bool inside(const void* pointer, const engine::sdl::WarmBlock& block) {
    const auto at = reinterpret_cast<std::uintptr_t>(pointer), from = reinterpret_cast<std::uintptr_t>(block.at);
    return at >= from && at < from + block.bytes;
}

TEST_F(TextureMemoryTest, ATextureMadeInAWarmBlockHasItsPixelsThereClearedAndLetsThemGoWithIt) {
    constexpr int kWidth = 640, kHeight = 480;
    engine::sdl::WarmBlock block = engine::sdl::warmBlock(kWidth, kHeight);
    ASSERT_NE(block.at, nullptr);
    ASSERT_GE(block.bytes, std::size_t{kWidth} * kHeight * 4);
    const engine::sdl::WarmBlock made = block;
    std::fill_n(static_cast<unsigned char*>(made.at), made.bytes, 0x5A); // what a texture must not show

    SDL_Texture* texture = engine::sdl::makeTextureIn(block, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    EXPECT_EQ(block.at, nullptr) << "spent";
    void* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(texture, nullptr, &pixels, &pitch), 0);
    EXPECT_TRUE(inside(pixels, made));
    EXPECT_TRUE(inside(static_cast<unsigned char*>(pixels) + pitch * (kHeight - 1) + kWidth * 4 - 1, made));
    long uncleared = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(pixels) + y * pitch);
        for (int x = 0; x < kWidth; ++x) uncleared += row[x] != 0;
    }
    EXPECT_EQ(uncleared, 0);
    SDL_UnlockTexture(texture);
    EXPECT_TRUE(mapped(made.at, made.bytes));
    SDL_DestroyTexture(texture);
    EXPECT_TRUE(unmappedSoon(made.at, made.bytes));
}

TEST_F(TextureMemoryTest, ABlockNoTextureTakesIsLetGoAtOnce) {
    engine::sdl::WarmBlock block = engine::sdl::warmBlock(640, 480);
    ASSERT_NE(block.at, nullptr);
    const engine::sdl::WarmBlock made = block;
    // A texture of a quarter of the size does not take a block made for another.
    SDL_Texture* texture = engine::sdl::makeTextureIn(block, SDL_TEXTUREACCESS_STREAMING, 320, 240);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    EXPECT_EQ(block.at, nullptr);
    EXPECT_FALSE(mapped(made.at, made.bytes));
    void* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(texture, nullptr, &pixels, &pitch), 0);
    EXPECT_FALSE(inside(pixels, made));
    SDL_UnlockTexture(texture);
    SDL_DestroyTexture(texture);
}

} // namespace
