#pragma once
// Compressed data as it arrives from the tax authority's distribution service,
// web services and downloads: gzip (RFC 1952), zlib (RFC 1950) and the first entry
// of a zip archive. Deflate and inflate are zlib's; the gzip and zlib framing
// around them is written and checked here.
//
// Streams are in-memory iostreams (std::stringstream); byte strings are AnsiString.

#include <iosfwd>

#include "VURuTypes.h"

enum TipoCompressao { tcNenhum, tcZLib, tcGZip, tcZip };

// Fewer than four bytes where the first four are needed.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

// zlib refused the deflate data (corrupt or not deflate at all).
class EZDecompressionError : public Exception {
 public:
  using Exception::Exception;
};

// A zip archive that cannot be opened or read, or has no entry.
class EZipException : public Exception {
 public:
  using Exception::Exception;
};

// The kind told by the first four bytes of the stream (read from its start; the
// stream's position is restored). A magic matches when every bit set in it is set
// in the data too, so FF FF FF FF counts as gzip. Raises EReadError for fewer
// than four bytes.
TipoCompressao DetectarTipoCompressao(std::istream& AStream);

// Decompresses the whole input (from its start) into the output (from its start):
// zip gives its first entry; gzip and zlib (78 9C) are checked against their
// CRC-32 and length or Adler-32; anything else is inflated as a zlib stream
// without a check. Returns whether the check passed (true for zip, false for the
// unchecked path).
bool DescompactarStream(std::istream& AIn, std::iostream& AOut);
AnsiString DescompactarStreamParaTexto(std::istream& AStream);
AnsiString DescompactarTexto(const AnsiString& ABinario);
AnsiString DescomprimirStream(std::istream& AStream);
AnsiString DescomprimirTexto(const AnsiString& ABinario);

// Copies the decompressed first entry (index 0) of the zip archive held in
// AZipStream into AOut; returns true. Errors raise EZipException.
bool ExtrairPrimeiroArquivoZip(std::istream& AZipStream, std::iostream& AOut);

// The gzip form of the whole input (header without name or time, default level,
// OS "unknown"), written into the output from its start; the output is left at
// position 0.
void CompactarStreamGZip(std::istream& AIn, std::iostream& AOut);
AnsiString CompactarStreamParaTextoGZip(std::istream& AStream);
AnsiString CompactarTextoGZip(const AnsiString& ABinario);
