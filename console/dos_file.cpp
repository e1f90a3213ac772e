#include "console/dos_file.h"

#include <unistd.h>

#include "console/dos_path.h"

DosFile::~DosFile() {
    if (file_) std::fclose(file_);
}

bool DosFile::open(const std::string& path, Mode mode) {
    if (file_) close();
    const char* how = "rb";
    switch (mode) {
        case Mode::read:
        case Mode::read_binary: how = "rb"; break;
        case Mode::write: how = "wb"; break;
        case Mode::append: how = "ab"; break;
        case Mode::append_read: how = "a+b"; break;
    }
    file_ = std::fopen(resolve_dos_path(path).c_str(), how);
    mode_ = mode;
    failed_ = false;
    at_end_ = false;
    if (file_ && mode == Mode::append_read) std::rewind(file_);
    return file_ != nullptr;
}

bool DosFile::read_line(std::string& out, size_t limit) {
    out.clear();
    if (!file_ || at_end_ || limit < 2) return false;
    bool text = mode_ != Mode::read_binary;
    while (out.size() + 1 < limit) {
        int c = getc_unlocked(file_);
        if (c == EOF) {
            at_end_ = true;
            break;
        }
        if (text && c == '\r') continue;
        if (text && c == kCtrlZ) {
            at_end_ = true;
            break;
        }
        out.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    return !out.empty();
}

int DosFile::get() {
    if (!file_ || at_end_) return EOF;
    for (;;) {
        int c = getc_unlocked(file_);
        if (c == EOF || (mode_ != Mode::read_binary && c == kCtrlZ)) {
            at_end_ = true;
            return EOF;
        }
        if (mode_ != Mode::read_binary && c == '\r') continue;
        return c;
    }
}

void DosFile::unget(int c) {
    if (file_ && c != EOF) ungetc(c, file_);
}

bool DosFile::write(std::string_view text) {
    if (!file_ || failed_) return false;
    std::string_view data = text;
    if (mode_ != Mode::read_binary) {
        out_buffer_.clear();
        for (char c : text) {
            if (c == '\n') out_buffer_.push_back('\r');
            out_buffer_.push_back(c);
        }
        data = out_buffer_;
    }
    if (std::fwrite(data.data(), 1, data.size(), file_) != data.size()) failed_ = true;
    return !failed_;
}

bool DosFile::seek(long offset) {
    at_end_ = false;
    return file_ && std::fseek(file_, offset, SEEK_SET) == 0;
}

size_t DosFile::read_bytes(void* buffer, size_t count) {
    return file_ ? std::fread(buffer, 1, count, file_) : 0;
}

long DosFile::size() {
    if (!file_) return -1;
    long here = std::ftell(file_);
    if (std::fseek(file_, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return end;
}

bool DosFile::flush(bool durable) {
    if (!file_) return false;
    if (std::fflush(file_) != 0) failed_ = true;
    if (durable && !failed_ && fsync(fileno(file_)) != 0) failed_ = true;
    return !failed_;
}

bool DosFile::close() {
    if (!file_) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

int DosFile::fd() const { return file_ ? fileno(file_) : -1; }
