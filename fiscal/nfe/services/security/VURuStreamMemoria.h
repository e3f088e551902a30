#pragma once
// An input stream over bytes the caller keeps alive: digests of documents held in
// memory go through the crypt back ends' stream interface without a copy.

#include <istream>
#include <streambuf>
#include <string_view>

class TStreamMemoria : public std::istream {
 public:
  explicit TStreamMemoria(std::string_view Bytes) : std::istream(nullptr), fBuf(Bytes) { rdbuf(&fBuf); }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::string_view b) {
      char* p = const_cast<char*>(b.data());  // only ever read
      setg(p, p, p + b.size());
    }

   protected:
    pos_type seekoff(off_type Desloc, std::ios_base::seekdir Dir, std::ios_base::openmode) override {
      const off_type base = Dir == std::ios_base::beg ? 0 : Dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
      return seekpos(pos_type(base + Desloc), std::ios_base::in);
    }
    pos_type seekpos(pos_type Pos, std::ios_base::openmode) override {
      const off_type p = Pos;
      if (p < 0 || p > egptr() - eback()) return pos_type(off_type(-1));
      setg(eback(), eback() + p, egptr());
      return Pos;
    }
  };
  Buffer fBuf;
};
