// DOS text files as the program reads and writes them: every line feed
// written becomes CR LF; on reading every CR is dropped and a Ctrl-Z ends the
// file. Binary mode (the help file) passes bytes as they are. Every write is
// checked: a file that failed once stays failed, and close() reports it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "dosfs/read_ahead.h"
#include "dosfs/trusted_path.h"
#include "dosfs/write_behind.h"

class DosFile {
public:
    enum class Mode {
        read,         // "rt"
        write,        // "wt": created or emptied
        write_read,   // "w+t": created or emptied, and read back through the same descriptor
        append,       // "at": created when missing
        append_read,  // "a+t": created when missing, read from the start
        read_binary,  // "rb"
    };

    // How a file of the board is opened; the flags combine.
    enum Option : unsigned {
        plain = 0,
        // The last component must not be a symbolic link (errno
        // file_error::symbolic_link otherwise).
        no_follow = 1,
        // Created here and now: an existing file of that name is an error
        // (EEXIST), never emptied or written through.
        fresh = 2,
        // Only a regular file will do (errno file_error::not_regular_file
        // otherwise); a FIFO or a device is never waited on.
        regular_only = 4,
        // The open itself never waits (a FIFO without a reader), whatever
        // the file is.
        no_wait = 8,
        // A file created by this open is readable by its owner alone.
        owner_only = 16,
        // Reading goes on ahead of the reader, in blocks of ReadAhead::kBuffer,
        // in a thread of the file's own (ReadAhead) from ReadAhead::kFrom
        // on: unchanged_lines() then covers up to a block. A file cut short by another program while
        // it is read is a failed read (file_error::cut_short). For read and
        // append_read of a regular file.
        read_ahead = 32,
        // Writes go out from a thread of the file's own (WriteBehind) once
        // the file is big, which also starts the disk's write as it grows,
        // so that a sync has little left to wait for; a failed write shows
        // at the next write or flush. For write and write_read.
        write_behind = 64,
        // A file created by this open gets the owner, group and mode of a
        // new file of the board (new_file_access.h).
        board_access = 128,
    };

    DosFile() = default;
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    // Opens `path` (found as resolve_dos_path finds it). False, with errno
    // set, when it cannot.
    bool open(const std::string& path, Mode mode, unsigned options = plain);
    // Opens `name` in the directory open on `dir_fd`, as it is spelled.
    bool open_at(int dir_fd, const std::string& name, Mode mode, unsigned options = plain);
    // Opens the file a resolved path leads to (errno the resolution's own
    // error when it could not be resolved).
    bool open_in(const TrustedTarget& target, Mode mode, unsigned options = plain);
    bool is_open() const { return fd_ >= 0; }

    // One line read with a limit of `limit` bytes: at most limit - 1
    // characters, stopping after a line feed, which is kept. A longer line
    // comes as several pieces. False at the end of the file with nothing read.
    bool read_line(std::string& out, size_t limit);

    // Text mode, at the start of a line: the whole lines that follow in the
    // read buffer and that text mode gives back byte for byte (each ends in
    // CR LF and holds no other CR, no lone line feed and no Ctrl-Z), as raw
    // bytes. Empty when the next line is not such a line, is longer than the
    // buffer, or at the end of the file; read_line then takes it. The bytes
    // stay where they are until skip() moves past them.
    std::string_view unchanged_lines();
    void skip(size_t count);

    // One character as text mode gives it (CR dropped, Ctrl-Z the end), or
    // EOF; unget puts one character back.
    int get() {
        // The common case inline: a plain byte already in the buffer.
        if (in_pos_ < in_end_ && !at_end_) {
            unsigned char c = static_cast<unsigned char>(buffer()[in_pos_]);
            if ((c != '\r' && c != kCtrlZ) || mode_ == Mode::read_binary) {
                ++in_pos_;
                line_start_ = c == '\n';
                return c;
            }
        }
        return get_slow();
    }
    void unget(int c);

    // Reading: moves to `offset` in the file; the offset of the next byte a
    // read would take. A text-mode read may skip a CR there, so seeking back
    // to it and reading again gives the same text.
    bool seek(long offset);
    long tell() const { return base_ + static_cast<long>(in_pos_); }

    // Writes the text, each "\n" as CR LF in text mode. False on failure.
    bool write(std::string_view text);
    // Writes bytes as they are, in any mode. False on failure.
    bool write_raw(std::string_view bytes);
    // Writes `bytes`, which are also the bytes at `offset` of the file open
    // on `from` (unchanged_lines() of a file read from there): a big block
    // whose file system blocks line up with this file's is copied file to
    // file by the kernel, which shares the blocks where the file system
    // can; other bytes are written from memory. False on failure.
    bool write_copy(std::string_view bytes, int from, long offset);

    // The file's size, what is still buffered counted as written; -1 when
    // it cannot be told.
    long size();

    // Pushes written data to the kernel; with durable, to the disk too.
    bool flush(bool durable = false);
    // Closes the file. False when it failed at any point of its life.
    bool close();
    bool failed() const { return failed_; }
    // Why reading failed: the error of a read, file_error::cut_short for a
    // file cut short while it was read ahead; 0 when no read failed.
    int read_error() const { return read_error_; }
    int fd() const { return fd_; }

    // Text mode reads stop for good at a Ctrl-Z.
    static constexpr int kCtrlZ = 0x1A;

private:
    // Reads and writes go through buffers of the file's own, so that a line
    // is scanned once where it lies and a newsletter of hundreds of
    // megabytes goes out in few system calls.
    bool fill();
    bool read_block();
    int get_slow();
    const char* buffer() const { return in_.data(); }
    size_t buffered() const { return in_end_ - in_pos_; }
    size_t read_size() const;
    bool take_text(std::string& out, size_t room);
    bool take_binary(std::string& out, size_t room);
    void put(const char* data, size_t size);
    bool write_out(const char* data, size_t size);
    bool lines_up(long offset) const;

    int fd_ = -1;
    Mode mode_ = Mode::read;
    bool failed_ = false;
    bool at_end_ = false;       // Ctrl-Z seen, or nothing more to read
    bool line_start_ = true;    // the read position starts a line
    std::string in_;
    bool kernel_copy_ = true;   // write_copy may try the kernel's copy
    int read_error_ = 0;
    size_t in_pos_ = 0, in_end_ = 0;
    long base_ = 0;             // file offset of buffer()[0]
    size_t change_at_ = 0;      // unchanged_lines found a change here in the buffer
    std::string out_;
    std::unique_ptr<WriteBehind> behind_;   // with write_behind, in place of out_
    bool read_ahead_ = false;
    std::unique_ptr<ReadAhead> ahead_;      // made once ReadAhead::kFrom bytes are read
    long size_at_open_ = 0;                 // with read_ahead: less than this at the end is a cut
};
