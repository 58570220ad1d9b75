/*
 * Writes a small surface to a PNG file with Png::WriteSurface and reads it back through libpng's
 * simplified read API to check the size and the bytes of two pixels. A second test checks that
 * writing into a directory that does not exist fails with an error naming the path, and that an
 * empty surface is refused.
 */
#include "platform/png/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "support/SnapshotPath.h"

namespace {

TEST(PngWriterTest, WritesPixelsThatReadBackTheSame) {
    // Pixels are packed 0xRRGGBB, so 0x123456 reads back as the bytes 0x12, 0x34, 0x56.
    Raster::Surface s(5, 3, 0x000000);
    s.SetPixel(0, 0, 0x123456);
    s.SetPixel(4, 2, 0xFEDCBA);
    const std::string path = SnapshotPath("png_writer_test.png");
    std::string error;
    ASSERT_TRUE(Png::WriteSurface(s, path, &error)) << error;

    png_image image;
    // The simplified API needs the structure zeroed and its version set before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
    image.format = PNG_FORMAT_RGB;
    // With RGB format the buffer holds 3 bytes per pixel: 5 * 3 * 3 = 45.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    ASSERT_EQ(image.width, 5u);
    ASSERT_EQ(image.height, 3u);
    EXPECT_EQ(rgb[0], 0x12);
    EXPECT_EQ(rgb[1], 0x34);
    EXPECT_EQ(rgb[2], 0x56);
    // Row 2 times width 5 plus column 4 gives pixel 14, which starts at byte 14 * 3 = 42.
    const std::size_t last = (2 * 5 + 4) * 3;
    EXPECT_EQ(rgb[last], 0xFE);
    EXPECT_EQ(rgb[last + 2], 0xBA);
}

TEST(PngWriterTest, ReportsFailure) {
    std::string error;
    EXPECT_FALSE(Png::WriteSurface(Raster::Surface(2, 2), "no/such/dir/x.png", &error));
    // The error text includes the path that could not be written.
    EXPECT_NE(error.find("no/such/dir/x.png"), std::string::npos);
    EXPECT_FALSE(Png::WriteSurface(Raster::Surface(), SnapshotPath("empty.png"), &error));
}

}  // namespace
