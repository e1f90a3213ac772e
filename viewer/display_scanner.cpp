#include "viewer/display_scanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "viewer/display_codes.h"
#include "viewer/blocks_ahead.h"

namespace {

constexpr int kTabStop = 8;
constexpr size_t kBlock = 1 << 18;            // bytes a read
constexpr size_t kBlocksAhead = 4;            // blocks in memory when the file is read ahead
constexpr size_t kCodeWindow = 32;            // raw bytes kept in view to look a code up
constexpr size_t kSlack = 16;                 // past the bytes read: whole 16-byte loads stay inside
constexpr uint64_t kProgressEvery = 1 << 24;  // bytes between progress reports
constexpr uint8_t kCtrlZ = 0x1A;
constexpr Cell kBlank{' ', kScreenAttr};
constexpr ScreenRow kBlankRow = [] {
    ScreenRow r{};
    r.fill(kBlank);
    return r;
}();

// The bytes that end a run of plain text: those the screen model or text
// mode treat apart.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> t{};
    for (int c : {int{'\n'}, int{'\r'}, int{'\t'}, int{'@'}, int{kCtrlZ}}) t[c] = true;
    return t;
}();

// Hexadecimal digits' values, -1 for other bytes: colour codes are most of
// the codes in a newsletter and are looked up here first.
constexpr std::array<int8_t, 256> kHex = [] {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<int8_t>(c);
    for (int c = 0; c < 6; ++c) t['A' + c] = t['a' + c] = static_cast<int8_t>(10 + c);
    return t;
}();

// How many bytes from `p` on (at most `n`) are plain text.
size_t plain_run(const uint8_t* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), tab = _mm_set1_epi8('\t'),
                  at = _mm_set1_epi8('@'), eof = _mm_set1_epi8(static_cast<char>(kCtrlZ));
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                   _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, at)),
                                                _mm_cmpeq_epi8(v, eof)));
        int mask = _mm_movemask_epi8(hit);
        if (mask) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && !kSpecial[p[i]]) ++i;
    return i;
}

// Where the next line feed, "@" or Ctrl-Z is from `p` on (at most `n`):
// all that decides where a page ends.
size_t to_page_mark(const uint8_t* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), at = _mm_set1_epi8('@'), eof = _mm_set1_epi8(static_cast<char>(kCtrlZ));
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, at)), _mm_cmpeq_epi8(v, eof));
        int mask = _mm_movemask_epi8(hit);
        if (mask) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < n && p[i] != '\n' && p[i] != '@' && p[i] != kCtrlZ) ++i;
    return i;
}

// Bit i set where byte i of the 32 from `p` on is a line feed, "@" or
// Ctrl-Z. Where the processor has AVX2, one compare does all 32.
uint32_t page_marks_sse2(const uint8_t* p) {
    uint32_t mask = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), at = _mm_set1_epi8('@'), eof = _mm_set1_epi8(static_cast<char>(kCtrlZ));
    for (int half = 0; half < 2; ++half) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, at)), _mm_cmpeq_epi8(v, eof));
        mask |= static_cast<uint32_t>(_mm_movemask_epi8(hit)) << (16 * half);
    }
#else
    for (int i = 0; i < 32; ++i)
        if (p[i] == '\n' || p[i] == '@' || p[i] == kCtrlZ) mask |= 1u << i;
#endif
    return mask;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) uint32_t page_marks_avx2(const uint8_t* p) {
    const __m256i lf = _mm256_set1_epi8('\n'), at = _mm256_set1_epi8('@'),
                  eof = _mm256_set1_epi8(static_cast<char>(kCtrlZ));
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i hit =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, at)), _mm256_cmpeq_epi8(v, eof));
    return static_cast<uint32_t>(_mm256_movemask_epi8(hit));
}
#endif

using MarkMask = uint32_t (*)(const uint8_t*);
const MarkMask page_marks = [] {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) return &page_marks_avx2;
#endif
    return &page_marks_sse2;
}();

// How many of the 16 bytes from the "@" at `p` (16 readable) come before
// the first CR or Ctrl-Z: text mode would drop or stop there, so a code
// that reaches that far could hide behind it, and one that ends before it
// can be compared as it lies.
size_t bytes_before_cr_or_end(const uint8_t* p) {
#if defined(__SSE2__)
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                               _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kCtrlZ))));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    return mask ? static_cast<size_t>(__builtin_ctz(mask)) : 16;
#else
    size_t i = 0;
    while (i < 16 && p[i] != '\r' && p[i] != kCtrlZ) ++i;
    return i;
#endif
}

// The bytes after "@" that may begin a code: hexadecimal digits, the first
// letters of the word codes, and a CR, which text mode drops.
constexpr std::array<bool, 256> kCodeStart = [] {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'F'; ++c) t[c] = t[c + 32] = true;
    for (int c : {int{'C'}, int{'N'}, int{'S'}, int{'\r'}}) t[c] = true;
    return t;
}();

// True when the "@" at `p` (3 bytes after it readable) is text for
// certain, told from these bytes alone: no code starts with what follows
// it, or a hexadecimal digit follows that no colour code can go on from
// ("@1Fone", "@7 "). A CR or a Ctrl-Z where a code could go on leaves it
// to the look-up.
bool at_is_text(const uint8_t* p) {
    if (!kCodeStart[p[1]]) return true;
    if (kHex[p[1]] < 0 || p[1] == 'C') return false;   // "@CLS@", "@N@@PAUSE@", "@SYSTEM.BBSNAME@", a CR
    auto ends_code = [](uint8_t c) { return c == '\r' || c == kCtrlZ; };
    if (kHex[p[2]] < 0) return !ends_code(p[2]);
    return p[3] != '@' && !ends_code(p[3]);
}

// Bit i set where byte i of the 32 from `p` on is one that ends a run of
// plain text (kSpecial).
uint32_t special_marks(const uint8_t* p) {
    uint32_t mask = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), tab = _mm_set1_epi8('\t'),
                  at = _mm_set1_epi8('@'), eof = _mm_set1_epi8(static_cast<char>(kCtrlZ));
    for (int half = 0; half < 2; ++half) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                   _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, at)),
                                                _mm_cmpeq_epi8(v, eof)));
        mask |= static_cast<uint32_t>(_mm_movemask_epi8(hit)) << (16 * half);
    }
#else
    for (int i = 0; i < 32; ++i)
        if (kSpecial[p[i]]) mask |= 1u << i;
#endif
    return mask;
}

// Where a count can take the file in its stride, 32 bytes at a time:
// blocks of text and colour codes only (none ending where another starts),
// with no line feed, CR, tab or Ctrl-Z and no "@" that may start another
// code (at_is_text false). From `p` on, with 3 bytes more readable before
// `end`: the bytes of such blocks, the text characters among them and the
// attribute of their last colour code (-1 without one).
struct CleanRun {
    size_t bytes = 0, text = 0;
    int attr = -1;
};

#if defined(__x86_64__)
#define VK_AVX2 __attribute__((target("avx2,popcnt")))
VK_AVX2 __m256i load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
VK_AVX2 __m256i bytes_are(__m256i v, char c) { return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)); }
// Unsigned: v - low is at most high - low.
VK_AVX2 __m256i bytes_in(__m256i v, char low, char high) {
    __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8(low));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(static_cast<char>(high - low))), d);
}
VK_AVX2 __m256i hex_digits(__m256i v) {
    return _mm256_or_si256(bytes_in(v, '0', '9'), bytes_in(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), 'a', 'f'));
}

VK_AVX2 CleanRun clean_blocks_avx2(const uint8_t* p, const uint8_t* end) {
    CleanRun run;
    const __m256i all = _mm256_set1_epi8(-1);
    const uint8_t* q = p;
    while (end - q >= 32 + 3) {
        __m256i v0 = load32(q), v1 = load32(q + 1), v2 = load32(q + 2), v3 = load32(q + 3);
        __m256i at = bytes_are(v0, '@'), at3 = bytes_are(v3, '@');
        __m256i hex1 = hex_digits(v1), hex2 = hex_digits(v2);
        __m256i ends2 = _mm256_or_si256(bytes_are(v2, '\r'), bytes_are(v2, static_cast<char>(kCtrlZ)));
        __m256i ends3 = _mm256_or_si256(bytes_are(v3, '\r'), bytes_are(v3, static_cast<char>(kCtrlZ)));
        __m256i code_start =
            _mm256_or_si256(_mm256_or_si256(hex1, bytes_are(v1, 'N')), _mm256_or_si256(bytes_are(v1, 'S'), bytes_are(v1, '\r')));
        __m256i code = _mm256_and_si256(_mm256_and_si256(at, at3), _mm256_and_si256(hex1, hex2));
        // at_is_text, 32 at a time.
        __m256i after_hex = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(hex2, ends2), all),
                                            _mm256_andnot_si256(_mm256_or_si256(at3, ends3), hex2));
        __m256i text_at = _mm256_or_si256(
            _mm256_andnot_si256(code_start, at),
            _mm256_and_si256(at, _mm256_andnot_si256(bytes_are(v1, 'C'), _mm256_and_si256(hex1, after_hex))));
        __m256i controls = _mm256_or_si256(_mm256_or_si256(bytes_are(v0, '\n'), bytes_are(v0, '\r')),
                                           _mm256_or_si256(bytes_are(v0, '\t'), bytes_are(v0, static_cast<char>(kCtrlZ))));
        __m256i others = _mm256_or_si256(controls, _mm256_andnot_si256(_mm256_or_si256(code, text_at), at));
        uint32_t codes = static_cast<uint32_t>(_mm256_movemask_epi8(code));
        uint32_t closes = codes << 3;   // the "@" that closes each code
        if ((static_cast<uint32_t>(_mm256_movemask_epi8(others)) & ~closes) != 0 || (codes & closes) != 0) break;
        size_t block = 32;
        if (codes) {
            unsigned last = 31 - static_cast<unsigned>(__builtin_clz(codes));
            run.attr = kHex[q[last + 1]] << 4 | kHex[q[last + 2]];
            block = std::max<size_t>(block, last + 4);
        }
        run.text += block - 4 * static_cast<size_t>(__builtin_popcount(codes));
        q += block;
    }
    run.bytes = static_cast<size_t>(q - p);
    return run;
}
#undef VK_AVX2
#endif

// Null where the processor lacks AVX2: the count then goes mark by mark.
using CleanBlocks = CleanRun (*)(const uint8_t*, const uint8_t*);
const CleanBlocks clean_blocks = [] {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return &clean_blocks_avx2;
#endif
    return static_cast<CleanBlocks>(nullptr);
}();

#if defined(__SSE2__)
// Byte masks that keep the first k of 8 cells (16 bytes), for k = 0 to 8.
constexpr auto kFirstLanes = [] {
    std::array<std::array<uint8_t, 16>, 9> t{};
    for (size_t k = 0; k <= 8; ++k)
        for (size_t b = 0; b < 2 * k; ++b) t[k][b] = 0xFF;
    return t;
}();
#endif

// `n` characters in one attribute, as cells.
void put_run(Cell* cells, const uint8_t* p, size_t n, uint8_t attr) {
    size_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1);
    const __m128i a = _mm_set1_epi8(static_cast<char>(attr));
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + i), _mm_unpacklo_epi8(v, a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + i + 8), _mm_unpackhi_epi8(v, a));
    }
    // The last few through a whole load too (the read buffer has room past
    // its end, the row past column 80), merged with the blanks that follow
    // them: the rest of a row is blank until text reaches it. The blanks
    // are a constant, not loaded from the row: a load of cells that the
    // last run has just stored, a few columns off, waits for that store.
    if (i < n) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        size_t k = n - i;
        __m128i* to = reinterpret_cast<__m128i*>(cells + i);
        const __m128i blanks = _mm_set1_epi16(static_cast<short>(kBlank.ch | kBlank.attr << 8));
        __m128i keep_lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstLanes[std::min<size_t>(k, 8)].data()));
        __m128i keep_hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstLanes[k > 8 ? k - 8 : 0].data()));
        __m128i lo = _mm_unpacklo_epi8(v, a), hi = _mm_unpackhi_epi8(v, a);
        _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(keep_lo, lo), _mm_andnot_si128(keep_lo, blanks)));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_and_si128(keep_hi, hi), _mm_andnot_si128(keep_hi, blanks)));
    }
#else
    for (; i < n; ++i) cells[i] = {p[i], attr};
#endif
}

}  // namespace

DisplayScanner::DisplayScanner() : buf_(kBlock + kCodeWindow + kSlack) {
    p_ = end_ = origin_ = buf_.data();
    for (Cell& c : cells_.past) c = kBlank;
    clear_row();
}

DisplayScanner::~DisplayScanner() {
    ahead_.reset();   // its thread reads fd_
    if (own_fd_) close(fd_);
}

bool DisplayScanner::open(const std::string& path, std::string& error) {
    ahead_.reset();
    if (own_fd_) close(fd_);
    fd_ = -1;
    own_fd_ = false;
    int fd;
    if (path == "-") {
        fd = STDIN_FILENO;
    } else {
        // Not waited on: a FIFO without a writer would hang the open.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        if (fd != STDIN_FILENO) close(fd);
        return false;
    }
    if (path != "-") {
        if (!S_ISREG(st.st_mode)) {
            close(fd);
            error = "will not read " + path + ": " +
                    (S_ISDIR(st.st_mode)    ? "a directory"
                     : S_ISFIFO(st.st_mode) ? "a FIFO (use \"-\" to read standard input)"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                  : "not a regular file");
            return false;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        own_fd_ = true;
    }
    fd_ = fd;
    seekable_ = S_ISREG(st.st_mode) && lseek(fd, 0, SEEK_CUR) == 0;
    size_ = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    identity_ = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    if (S_ISREG(st.st_mode)) modified_ = static_cast<int64_t>(st.st_mtime);
    else modified_.reset();
    p_ = end_ = origin_ = buf_.data();
    base_ = 0;
    eof_ = false;
    progress_at_ = kProgressEvery;
    return true;
}

// The buffer empty: the next block read.
bool DisplayScanner::fill() {
    if (ahead_) return fill_ahead();
    base_ += static_cast<uint64_t>(end_ - origin_);
    p_ = end_ = origin_ = buf_.data();
    if (eof_ || fd_ < 0) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buf_.data(), kBlock);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(std::string("cannot read the display file: ") + std::strerror(errno));
        if (n == 0) eof_ = true;
        end_ = buf_.data() + n;
        if (offset() >= progress_at_) report_progress();
        return n > 0;
    }
}

// At least `n` bytes in view from p_ on, unless the file ends first.
bool DisplayScanner::ensure(size_t n) {
    if (ahead_) return ensure_ahead(n);
    while (static_cast<size_t>(end_ - p_) < n && !eof_ && fd_ >= 0) {
        size_t kept = static_cast<size_t>(end_ - p_);
        base_ += static_cast<uint64_t>(p_ - origin_);
        std::memmove(buf_.data(), p_, kept);
        p_ = origin_ = buf_.data();
        end_ = p_ + kept;
        ssize_t got;
        do got = ::read(fd_, buf_.data() + kept, buf_.size() - kSlack - kept);
        while (got < 0 && errno == EINTR);
        if (got < 0) throw std::runtime_error(std::string("cannot read the display file: ") + std::strerror(errno));
        if (got == 0) eof_ = true;
        end_ += got;
    }
    return static_cast<size_t>(end_ - p_) >= n;
}

void DisplayScanner::read_ahead() {
    if (ahead_ || !seekable_ || fd_ < 0) return;
    // The bytes held stay in the buffer; the blocks read ahead follow them.
    ahead_ = std::make_unique<BlocksAhead>(fd_, base_ + static_cast<uint64_t>(end_ - origin_), kBlocksAhead, kBlock,
                                         kCodeWindow, kSlack);
}

bool DisplayScanner::fill_ahead() {
    if (eof_) {
        base_ += static_cast<uint64_t>(end_ - origin_);
        p_ = end_ = origin_;
        return false;
    }
    BlocksAhead::Block block = ahead_->next();
    p_ = end_ = origin_ = block.data;
    base_ = block.offset;
    end_ += block.size;
    if (block.size == 0) eof_ = true;
    if (offset() >= progress_at_) report_progress();
    return block.size > 0;
}

// As ensure(), the bytes kept in view copied in front of the next block
// read ahead (which has room there for a code's bytes).
bool DisplayScanner::ensure_ahead(size_t n) {
    while (static_cast<size_t>(end_ - p_) < n && !eof_) {
        uint8_t kept_bytes[kCodeWindow];
        size_t kept = static_cast<size_t>(end_ - p_);
        if (kept > sizeof kept_bytes) throw std::logic_error("more bytes kept in view than a code takes");
        std::memcpy(kept_bytes, p_, kept);
        BlocksAhead::Block block = ahead_->next();
        if (block.size == 0) eof_ = true;
        uint8_t* start = block.data - kept;
        std::memcpy(start, kept_bytes, kept);
        p_ = start;
        origin_ = block.data;
        base_ = block.offset;
        end_ = block.data + block.size;
    }
    return static_cast<size_t>(end_ - p_) >= n;
}

void DisplayScanner::report_progress() {
    progress_at_ = offset() + kProgressEvery;
    if (progress_) progress_(offset(), size_);
}

void DisplayScanner::go_to(uint64_t offset) {
    // Page after page, a scan starts where the last one ended, or in the
    // buffer still held: nothing is read again.
    uint64_t held_end = base_ + static_cast<uint64_t>(end_ - origin_);
    if (offset >= base_ && offset <= held_end) {
        p_ = origin_ + (offset - base_);
        return;
    }
    if (ahead_) {
        ahead_->restart(offset);
    } else if (!seekable_ || lseek(fd_, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
        throw std::runtime_error("cannot go back in the display file");
    }
    base_ = offset;
    p_ = end_ = origin_ = buf_.data();
    eof_ = false;
}

// The code that the "@" at p_ starts, looked up on the characters text mode
// gives (CRs skipped, a Ctrl-Z the end).
DisplayScanner::Code DisplayScanner::code_here() {
    if (end_ - p_ < static_cast<ptrdiff_t>(kCodeWindow)) ensure(kCodeWindow);
    if (end_ - p_ >= 4 && p_[3] == '@' && kHex[p_[1]] >= 0 && kHex[p_[2]] >= 0)
        return {static_cast<int>(display_code::Kind::colour), 4, static_cast<uint8_t>(kHex[p_[1]] << 4 | kHex[p_[2]])};
    // The other codes, and most "@"s that are text, are told where they lie
    // when no CR or Ctrl-Z comes before their end: "@CLS@" and the pause
    // code at the end of a line are compared before its CR.
    if (end_ - p_ >= static_cast<ptrdiff_t>(display_code::longest)) {
        size_t clean = bytes_before_cr_or_end(p_);
        auto is = [&](std::string_view code) {
            return code.size() <= clean && std::memcmp(p_, code.data(), code.size()) == 0;
        };
        using display_code::Kind;
        if (p_[1] == 'C' && is(display_code::clear_screen))
            return {static_cast<int>(Kind::clear_screen), display_code::clear_screen.size(), 0};
        if (p_[1] == 'N' && is(display_code::pause)) return {static_cast<int>(Kind::pause), display_code::pause.size(), 0};
        if (p_[1] == 'S' && board_name_ && is(display_code::board_name))
            return {static_cast<int>(Kind::board_name), display_code::board_name.size(), 0};
        if (clean == display_code::longest) return {static_cast<int>(Kind::none), 1, 0};
    }
    char text[display_code::longest];
    size_t raw_after[display_code::longest];
    size_t n = 0, raw = 0, avail = static_cast<size_t>(end_ - p_);
    while (n < display_code::longest && raw < avail) {
        uint8_t c = p_[raw++];
        if (c == '\r') continue;
        if (c == kCtrlZ) break;
        text[n] = static_cast<char>(c);
        raw_after[n++] = raw;
    }
    display_code::Match m = display_code::match(std::string_view(text, n));
    if (m.kind == display_code::Kind::board_name && !board_name_) m = {};
    if (m.kind == display_code::Kind::none) return {static_cast<int>(display_code::Kind::none), 1, 0};
    return {static_cast<int>(m.kind), raw_after[m.length - 1], m.attr};
}

void DisplayScanner::clear_row() {
#if defined(__SSE2__)
    const __m128i blank = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kBlankRow.data()));
    for (size_t i = 0; i < kScreenCols; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(cells_.row.data() + i), blank);
#else
    cells_.row = kBlankRow;
#endif
}

bool DisplayScanner::new_row(const ScanPoint& at) {
    sink_->row_done(row_, cells_.row);
    if (draws_) clear_row();
    ++row_;
    col_ = 0;
    used_ = false;
    return sink_->row_started(row_, at);
}

void DisplayScanner::end_page() {
    if (used_) sink_->row_done(row_, cells_.row);
    if (draws_) clear_row();
}

bool DisplayScanner::put(uint8_t ch, uint64_t offset, uint32_t name_shown) {
    if (col_ == kScreenCols && !new_row({offset, attr_, name_shown})) return false;
    if (draws_) cells_.row[col_] = {ch, attr_};
    ++col_;
    used_ = true;
    return true;
}

bool DisplayScanner::show_board_name(uint64_t offset, uint32_t skip) {
    const std::string& name = *board_name_;
    for (size_t i = skip; i < name.size(); ++i)
        if (!put(static_cast<uint8_t>(name[i]), offset, static_cast<uint32_t>(i))) return false;
    return true;
}

void DisplayScanner::count_text(size_t n) {
    if (n == 0) return;
    used_ = true;
    size_t room = col_ == kScreenCols ? 0 : static_cast<size_t>(kScreenCols - col_);
    if (n <= room) {
        col_ += static_cast<int>(n);
        return;
    }
    // The characters past this row start ceil(rest / 80) rows.
    size_t rest = n - room;
    uint64_t started = (rest + kScreenCols - 1) / kScreenCols;
    row_ += started;
    sink_->row_done(row_ - 1, cells_.row);
    col_ = static_cast<int>(rest - (started - 1) * kScreenCols);
}

bool DisplayScanner::take_text(const uint8_t* from, const uint8_t* to) {
    size_t n = static_cast<size_t>(to - from);
    if (n == 0) return true;
    if (counts_only_) {
        count_text(n);
        return true;
    }
    if (draws_) {
        // A row's part at a time, each in one store of the run.
        for (;;) {
            size_t k = std::min(n, static_cast<size_t>(kScreenCols - col_));
            put_run(cells_.row.data() + col_, from, k, attr_);
            col_ += static_cast<int>(k);
            used_ = used_ || k > 0;
            from += k;
            n -= k;
            if (n == 0) return true;
            p_ = from;
            if (!new_row({offset(), attr_, 0})) return false;
        }
    }
    // Counted only: the characters that start a row are the one written at
    // column 80, and every 80th after it.
    size_t wrap = col_ == kScreenCols ? 0 : static_cast<size_t>(kScreenCols - col_);
    if (wrap >= n) {
        col_ += static_cast<int>(n);
        used_ = true;
        return true;
    }
    for (;; wrap += kScreenCols) {
        p_ = from + wrap;
        if (!new_row({offset(), attr_, 0})) return false;
        if (wrap + kScreenCols >= n) break;
    }
    col_ = static_cast<int>(n - wrap);
    used_ = true;   // the last row has text (new_row took the mark off)
    return true;
}

bool DisplayScanner::scan_ahead(bool pause_on_line) {
    const uint8_t* q = p_;
    const uint8_t* text = p_;   // the first character not yet counted
    // Whole blocks of 32, with the 3 bytes after a mark in the buffer.
    while (end_ - q >= 32 + 3) {
        if (counts_only_ && clean_blocks) {
            // Text and colour codes: their columns counted at once.
            CleanRun run = clean_blocks(q, end_);
            if (run.bytes > 0) {
                count_text(static_cast<size_t>(q - text) + run.text);
                if (run.attr >= 0) attr_ = static_cast<uint8_t>(run.attr);
                q += run.bytes;
                text = q;
                continue;
            }
        }
        uint32_t mask = special_marks(q);
        size_t block = 32;
        while (mask) {
            unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
            const uint8_t* m = q + i;
            if (*m == '@' && m[3] == '@' && kHex[m[1]] >= 0 && kHex[m[2]] >= 0) {
                if (!take_text(text, m)) return false;
                attr_ = static_cast<uint8_t>(kHex[m[1]] << 4 | kHex[m[2]]);
                text = m + 4;
                if (i + 4 >= 32) {
                    block = i + 4;
                    break;
                }
                mask &= ~0u << (i + 4);
                continue;
            }
            if (*m == '@' && at_is_text(m)) {   // counted with the text around it
                mask &= mask - 1;
                continue;
            }
            if (!take_text(text, m)) return false;
            text = m + 1;
            if (*m == '\r') {   // dropped, as text mode drops it
                mask &= mask - 1;
                continue;
            }
            if (*m == '\n' && !pause_on_line) {
                p_ = m + 1;
                if (!new_row({offset(), attr_, 0})) return false;
                mask &= mask - 1;
                continue;
            }
            // A tab, another code, the page's or the file's end: the
            // character-by-character scan takes it.
            p_ = m;
            return true;
        }
        q += block;
    }
    if (!take_text(text, q)) return false;
    p_ = q;
    return true;
}

PageEnd DisplayScanner::scan_page(const ScanPoint& from, uint64_t first_row, PageSink& sink, ScanPoint& next) {
    go_to(from.offset);
    sink_ = &sink;
    draws_ = sink.draws();
    counts_only_ = sink.counts_only();
    row_ = first_row;
    col_ = 0;
    used_ = false;
    attr_ = from.attr;
    clear_row();
    bool pause_on_line = false;
    uint32_t name_skip = from.name_shown;
    for (;;) {
        if (p_ == end_ && !fill()) {
            next = {offset(), attr_, 0};
            end_page();
            return pause_on_line ? PageEnd::pause : PageEnd::file_end;
        }
        if (name_skip == 0 && !scan_ahead(pause_on_line)) {
            next = {offset(), attr_, 0};
            return PageEnd::stopped;
        }
        if (p_ == end_) continue;
        uint8_t c = *p_;
        if (!kSpecial[c]) {
            size_t run = plain_run(p_, static_cast<size_t>(end_ - p_));
            while (run > 0) {
                if (col_ == kScreenCols && !new_row({offset(), attr_, 0})) {
                    next = {offset(), attr_, 0};
                    return PageEnd::stopped;
                }
                size_t n = std::min(run, static_cast<size_t>(kScreenCols - col_));
                if (draws_) put_run(cells_.row.data() + col_, p_, n, attr_);
                col_ += static_cast<int>(n);
                p_ += n;
                run -= n;
                used_ = true;
            }
            name_skip = 0;
            continue;
        }
        uint64_t at = offset();
        bool going = true;
        switch (c) {
            case '\r': ++p_; continue;
            case kCtrlZ:
                next = {at, attr_, 0};
                end_page();
                return pause_on_line ? PageEnd::pause : PageEnd::file_end;
            case '\n':
                ++p_;
                if (pause_on_line) {
                    next = {offset(), attr_, 0};
                    end_page();
                    return PageEnd::pause;
                }
                if (!new_row({offset(), attr_, 0})) {
                    next = {offset(), attr_, 0};
                    return PageEnd::stopped;
                }
                name_skip = 0;
                continue;
            case '\t': {
                ++p_;
                if (col_ == kScreenCols) going = new_row({at, attr_, 0});
                int stop = (col_ / kTabStop + 1) * kTabStop;
                if (going) {
                    for (; col_ < stop; ++col_)
                        if (draws_) cells_.row[col_] = {' ', attr_};
                    used_ = true;
                }
                break;
            }
            default: {   // '@'
                if (end_ - p_ >= 4 && p_[3] == '@' && kHex[p_[1]] >= 0 && kHex[p_[2]] >= 0) {
                    attr_ = static_cast<uint8_t>(kHex[p_[1]] << 4 | kHex[p_[2]]);
                    p_ += 4;
                    break;
                }
                // An "@" that is text for certain needs no look-up (an
                // e-mail address, "@ noon").
                if (end_ - p_ >= 4 && at_is_text(p_)) {
                    ++p_;
                    going = put('@', at);
                    break;
                }
                Code code = code_here();
                p_ += code.raw;
                switch (static_cast<display_code::Kind>(code.kind)) {
                    case display_code::Kind::colour: attr_ = code.attr; break;
                    case display_code::Kind::clear_screen:
                        row_ = 0;
                        col_ = 0;
                        used_ = false;
                        pause_on_line = false;
                        if (draws_) clear_row();
                        sink.cleared({offset(), attr_, 0});
                        break;
                    case display_code::Kind::pause:
                        // A pause right after the 80th column waits on the next row.
                        if (col_ == kScreenCols) going = new_row({at, attr_, 0});
                        if (going) {
                            sink.paused(row_, col_);
                            used_ = true;
                        }
                        pause_on_line = true;
                        break;
                    case display_code::Kind::board_name: going = show_board_name(at, name_skip); break;
                    case display_code::Kind::none: going = put('@', at); break;
                }
            }
        }
        name_skip = 0;
        if (!going) {
            next = {at, attr_, 0};
            return PageEnd::stopped;
        }
    }
}

PageEnd DisplayScanner::skip_page(const ScanPoint& from, ScanPoint& next) {
    go_to(from.offset);
    uint8_t attr = from.attr;
    bool pause_on_line = false;
    for (;;) {
        if (p_ == end_ && !fill()) {
            next = {offset(), attr, 0};
            return pause_on_line ? PageEnd::pause : PageEnd::file_end;
        }
        // The common case where it lies: colour codes and line feeds, 32
        // bytes of marks at a time, with a whole code's room after them in
        // the buffer.
        const uint8_t* p = p_;
        const uint8_t* const safe_end = end_ - std::min<size_t>(end_ - p_, 2 * kCodeWindow);
        bool slow = false, ended = false;
        while (p < safe_end && !slow) {
            uint32_t mask = page_marks(p);
            size_t next_block = 32;
            while (mask) {
                unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
                const uint8_t* q = p + i;
                if (*q == '\n') {
                    if (pause_on_line) {
                        p = q + 1;
                        slow = ended = true;
                        break;
                    }
                    mask &= mask - 1;
                    continue;
                }
                if (*q == '@' && q[3] == '@' && kHex[q[1]] >= 0 && kHex[q[2]] >= 0) {
                    attr = static_cast<uint8_t>(kHex[q[1]] << 4 | kHex[q[2]]);
                    if (i + 4 >= 32) {
                        next_block = i + 4;
                        break;
                    }
                    mask &= ~0u << (i + 4);
                    continue;
                }
                // An "@" that no code can start with is text.
                if (*q == '@' && !kCodeStart[q[1]]) {
                    mask &= mask - 1;
                    continue;
                }
                // Anything else is looked at one character at a time.
                p = q;
                slow = true;
                break;
            }
            if (!slow) p += next_block;
        }
        p_ = p;
        if (ended) {
            next = {offset(), attr, 0};
            return PageEnd::pause;
        }
        if (p_ == end_) continue;
        // The rest, one mark at a time.
        p_ += to_page_mark(p_, static_cast<size_t>(end_ - p_));
        if (p_ == end_) continue;
        if (*p_ == kCtrlZ) {
            next = {offset(), attr, 0};
            return pause_on_line ? PageEnd::pause : PageEnd::file_end;
        }
        if (*p_ == '\n') {
            ++p_;
            if (pause_on_line) {
                next = {offset(), attr, 0};
                return PageEnd::pause;
            }
            continue;
        }
        Code code = code_here();
        p_ += code.raw;
        switch (static_cast<display_code::Kind>(code.kind)) {
            case display_code::Kind::colour: attr = code.attr; break;
            case display_code::Kind::clear_screen: pause_on_line = false; break;
            case display_code::Kind::pause: pause_on_line = true; break;
            default: break;
        }
    }
}

bool DisplayScanner::at_file_end(const ScanPoint& point) {
    go_to(point.offset);
    return !ensure(1) || *p_ == kCtrlZ;
}
