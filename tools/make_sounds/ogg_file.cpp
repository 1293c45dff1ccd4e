/*
 * Encodes mono samples to an Ogg Vorbis file and decodes such a file back into memory. Writing
 * sends the three header packets first, then feeds the samples in blocks; after each block the
 * finished packets are drained into the Ogg stream, and full pages go to disk. An empty block ends
 * the sound, and a last flush writes the page still being filled. Failures that are detected are
 * thrown as errors that begin with the path.
 */
#include "tools/make_sounds/ogg_file.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace sky {
namespace {

constexpr int kChannels = 1;
// Samples handed to the encoder at a time.
constexpr int kBlock = 4096;
constexpr int kReadBlock = 4096;

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The encoder's state, cleared in the reverse order of its making whatever happens.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};

    Encoder(const std::string& path, int sampleRate, float quality, std::uint32_t serial) {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, kChannels, sampleRate, quality) != 0) {
            // A constructor that throws never reaches its destructor, so the info is cleared by
            // hand here.
            vorbis_info_clear(&info);
            fail(path, "the encoder takes no mono sound at " + std::to_string(sampleRate) + " Hz");
        }
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, static_cast<int>(serial));
    }
    ~Encoder() {
        // The block refers to the dsp state and the dsp state to the info, so each goes before
        // what it leans on.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void writePage(std::FILE* file, const ogg_page& page, const std::string& path) {
    if (std::fwrite(page.header, 1, std::size_t(page.header_len), file) !=
            std::size_t(page.header_len) ||
        std::fwrite(page.body, 1, std::size_t(page.body_len), file) != std::size_t(page.body_len)) {
        fail(path, "cannot write");
    }
}

// Takes what the encoder has finished and writes every full page of it.
void drain(Encoder& encoder, std::FILE* file, const std::string& path) {
    ogg_packet packet;
    ogg_page page;
    // One block of input may complete several analysis blocks or none, so each level loops until
    // it has nothing more to give.
    while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1) {
        vorbis_analysis(&encoder.block, nullptr);
        vorbis_bitrate_addblock(&encoder.block);
        while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet) == 1) {
            ogg_stream_packetin(&encoder.stream, &packet);
            // Gives a page only once enough data has gathered; the rest waits in the stream for
            // later packets or the final flush.
            while (ogg_stream_pageout(&encoder.stream, &page) != 0) {
                writePage(file, page, path);
            }
        }
    }
}

} // namespace

void writeOgg(const std::string& path, const std::vector<float>& samples, int sampleRate,
              float quality, std::uint32_t serial) {
    // Made before the file is opened, so settings the encoder refuses leave an existing file
    // untouched.
    Encoder encoder(path, sampleRate, quality, serial);
    const File file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        fail(path, "cannot write");
    }
    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &identification, &comments,
                              &codebooks);
    // Vorbis requires the headers in this order, ahead of any sound; a decoder cannot start
    // without all three.
    ogg_stream_packetin(&encoder.stream, &identification);
    ogg_stream_packetin(&encoder.stream, &comments);
    ogg_stream_packetin(&encoder.stream, &codebooks);
    ogg_page page;
    // The headers stand on pages of their own, so the sound starts on a fresh page.
    while (ogg_stream_flush(&encoder.stream, &page) != 0) {
        writePage(file.get(), page, path);
    }
    // 10000 samples go in as 4096, 4096 and 1808.
    for (std::size_t start = 0; start < samples.size(); start += kBlock) {
        const int count = static_cast<int>(std::min<std::size_t>(kBlock, samples.size() - start));
        // The buffer belongs to the encoder; it is filled first, then the count written is
        // reported.
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, count);
        std::copy_n(samples.begin() + std::ptrdiff_t(start), count, buffer[0]);
        vorbis_analysis_wrote(&encoder.dsp, count);
        drain(encoder, file.get(), path);
    }
    // Zero samples mark the end of the stream, which lets the encoder release what it was holding
    // back and flag the last packet.
    vorbis_analysis_wrote(&encoder.dsp, 0);
    drain(encoder, file.get(), path);
    while (ogg_stream_flush(&encoder.stream, &page) != 0) {
        writePage(file.get(), page, path);
    }
    // Small writes may still sit in the buffer, and the result of closing is dropped, so a full
    // disk has to be noticed here.
    if (std::fflush(file.get()) != 0) {
        fail(path, "cannot write");
    }
}

DecodedSound readOgg(const std::string& path) {
    OggVorbis_File vorbis;
    if (ov_fopen(path.c_str(), &vorbis) != 0) {
        fail(path, "the decoder cannot open what was written");
    }
    // Takes ownership only after a successful open; clearing also closes the underlying file.
    const std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> owned(&vorbis, ov_clear);
    const vorbis_info* info = ov_info(&vorbis, -1);
    if (info == nullptr || info->channels != kChannels) {
        fail(path, "the decoder reads it back with another number of channels");
    }
    DecodedSound decoded;
    decoded.sampleRate = static_cast<int>(info->rate);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long count = ov_read_float(&vorbis, &pcm, kReadBlock, &section);
        // Zero is the end of the file. A short count is normal and just means reading goes on.
        if (count == 0) {
            break;
        }
        if (count < 0) {
            fail(path, "the decoder stops on a damaged stretch");
        }
        // The samples lie in the decoder's own memory until the next read, so they are copied out
        // now.
        decoded.samples.insert(decoded.samples.end(), pcm[0], pcm[0] + count);
    }
    return decoded;
}

} // namespace sky
