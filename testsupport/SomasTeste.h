#pragma once
// The check bytes of the makers' protocols, computed by the tests on their
// own so a scripted printer verifies what a driver sent (and signs what it
// answers) without the driver's functions. Each takes the bytes the protocol
// covers; the test picks the part of the frame the family's protocol says.

#include <cstdint>
#include <string>

namespace somas_teste {

// XOR of every byte.
inline std::uint8_t Xor(const std::string& Bytes) {
  std::uint8_t c = 0;
  for (unsigned char b : Bytes) c = static_cast<std::uint8_t>(c ^ b);
  return c;
}

// Sum of the bytes, modulo 2^Bits (8 or 16).
inline std::uint32_t Soma(const std::string& Bytes, int Bits = 16) {
  std::uint32_t s = 0;
  for (unsigned char b : Bytes) s += b;
  return Bits >= 32 ? s : s & ((1u << Bits) - 1u);
}

// A 16-bit value as two bytes, low byte first or high byte first.
inline std::string DoisBytesLE(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string DoisBytesBE(std::uint32_t v) {
  return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

// CRC-16 with the given polynomial and initial value, bit by bit (Reflete:
// bytes and result taken least significant bit first, as CRC-16/ARC and
// Modbus; else most significant first, as CRC-16/CCITT).
inline std::uint16_t Crc16(const std::string& Bytes, std::uint16_t Polinomio, std::uint16_t Inicial, bool Reflete) {
  std::uint16_t crc = Inicial;
  if (Reflete) {
    std::uint16_t p = 0;  // the polynomial reflected
    for (int i = 0; i < 16; ++i)
      if (Polinomio & (1u << i)) p = static_cast<std::uint16_t>(p | (1u << (15 - i)));
    for (unsigned char b : Bytes) {
      crc = static_cast<std::uint16_t>(crc ^ b);
      for (int i = 0; i < 8; ++i) crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ p : crc >> 1);
    }
  } else {
    for (unsigned char b : Bytes) {
      crc = static_cast<std::uint16_t>(crc ^ (b << 8));
      for (int i = 0; i < 8; ++i)
        crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ Polinomio : crc << 1);
    }
  }
  return crc;
}

// A value in hexadecimal digits, upper case, Largura wide ("0A3F").
inline std::string Hexa(std::uint32_t v, int Largura) {
  static const char* d = "0123456789ABCDEF";
  std::string r(static_cast<std::size_t>(Largura), '0');
  for (int i = Largura - 1; i >= 0 && v; --i, v >>= 4) r[static_cast<std::size_t>(i)] = d[v & 0xF];
  return r;
}

}  // namespace somas_teste
