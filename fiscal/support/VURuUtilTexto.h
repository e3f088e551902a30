#pragma once
// Text conversion, padding, tests, searching, cleaning, wrapping and splitting.
//
// Text is UTF-8 std::string; its "characters" are Unicode code points, so lengths,
// padding and text positions count code points. Byte strings (AnsiString) are
// 8-bit: Windows-1252 unless a routine says UTF-8 or raw, and their routines
// (suffix Ansi, byte-string arguments) count bytes. Positions are 1-based; 0 means
// "not found". None of these routines raises unless said.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VURuTypes.h"

// Code pages by their Windows numbers.
constexpr int CP_ACP = 0;  // the station's ANSI code page: Windows-1252
constexpr int CP_WINDOWS1252 = 1252;
constexpr int CP_UTF8 = 65001;

// ---- Conversions ----
inline std::string TextoNativo(std::string Texto) { return Texto; }
std::string TextoViaAnsi(const std::string& Texto);
AnsiString TextoParaBytesUTF8(const std::string& Texto);
std::string BytesUTF8ParaTexto(const AnsiString& Bytes);
std::string BytesAnsiParaTexto(const AnsiString& Bytes);
// Text written in the ANSI code page: the conversion the runtime made implicitly;
// characters Windows-1252 lacks become a look-alike (our best-fit table) or "?".
AnsiString TextoParaBytesAnsi(const std::string& Texto);
std::string DecodificarTexto(const AnsiString& Bytes, bool UTF8);
inline char ByteParaCaractere(std::uint8_t B) { return static_cast<char>(B); }
// 1252 (and 0) use our exact table; 65001 is UTF-8; the device code pages (437,
// 850, 852, 860, ...) go through iconv. Unmappable characters become "?"; an
// unknown code page gives "".
AnsiString WideParaPaginaCodigo(const std::string& Texto, int PaginaCodigo);
std::string PaginaCodigoParaWide(const AnsiString& Bytes, int PaginaCodigo);
AnsiString ConverterPaginaCodigo(const AnsiString& Bytes, int PaginaCodigoDestino,
                                 int PaginaCodigoOrigem);
std::string TrocarQuebrasLinha(const std::string& Texto, const std::string& QuebraLinha);

// ---- Lengths and padding ----
int TamanhoTexto(const std::string& Texto);
std::string InicioTexto(const std::string& Texto, int N);
std::string CompletarDireita(const std::string& Texto, int N, char32_t Preenchimento = U' ');
std::string CompletarEsquerda(const std::string& Texto, int N, char32_t Preenchimento = U' ');
std::string Centralizar(const std::string& Texto, int N, char32_t Preenchimento = U' ');
AnsiString CompletarDireitaAnsi(const AnsiString& Texto, int N, char Preenchimento = ' ');
AnsiString CompletarEsquerdaAnsi(const AnsiString& Texto, int N, char Preenchimento = ' ');
AnsiString CentralizarAnsi(const AnsiString& Texto, int N, char Preenchimento = ' ');
std::string DistribuirPreenchimento(const std::string& Texto, int N,
                                    const std::string& Separador = "|",
                                    char32_t Preenchimento = U' ', bool Aparar = true);
std::string ZerosEsquerda(const std::string& Texto, int N);
std::string SuprimirZerosEsquerda(const std::string& Texto);
std::string TextoEspacos(int N);

// ---- Tests and filters ----
// A set of characters below 256 (Latin-1 code points).
using TConjuntoCaracteres = std::bitset<256>;
TConjuntoCaracteres ConjuntoCaracteres(std::u32string_view Caracteres);

inline bool TextoVazio(const std::string& Texto) { return Texto.empty(); }
inline bool TextoPreenchido(const std::string& Texto) { return !Texto.empty(); }
// ASCII letters and digits only; inline, as the document checks test every character.
constexpr bool CaractereLetra(char32_t C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
constexpr bool CaractereDigito(char32_t C) { return C >= '0' && C <= '9'; }
bool CaractereLetraDigito(char32_t C);
bool CaractereHexa(char32_t C);
bool CaractereBinario(char32_t C);
bool CaractereBase64(char32_t C);
bool SoLetras(const std::string& Texto);         // true for ""
bool SoDigitos(std::string_view Texto);         // false for ""
bool TemCaractereControle(std::string_view Texto);  // a byte below 0x20, or 0x7F
bool SoLetrasDigitos(const std::string& Texto);  // true for ""
bool SoHexa(const std::string& Texto);           // true for ""
bool SoBinario(const std::string& Texto);        // true for ""
bool EhBase64(const std::string& Texto);
std::string FiltrarDigitos(std::string_view Texto);
std::string FiltrarLetrasDigitos(const std::string& Texto);
std::string FiltrarPorConjunto(const std::string& Texto, const TConjuntoCaracteres& Conjunto);
std::string RemoverAcentos(const std::string& Texto);
char LetraSemAcento(char C);  // a Windows-1252 byte

// ---- Searching and counting ----
int ContarOcorrencias(const std::string& Texto, const std::string& SubTexto);
int PosicaoAnsiDesde(const AnsiString& SubTexto, const AnsiString& Texto, int Inicio);
int PosicaoOcorrenciaN(const AnsiString& SubTexto, const AnsiString& Texto, int N);
int PosicaoUltimaOcorrencia(const std::string& SubTexto, const std::string& Texto);
// Every occurrence of De replaced by Para in place, left to right, in one linear
// pass (what a replacement inserts is not searched again); nothing when De is "".
void TrocarTodasOcorrencias(std::string& Texto, std::string_view De, std::string_view Para);
std::string ValorOuPadrao(const std::string& Texto, const std::string& Padrao, bool Aparar = true);

// ---- Removing ----
std::string RemoverOcorrencias(const std::string& SubTexto, const std::string& Texto);
std::string CompactarEspacos(const std::string& Texto);
AnsiString RemoverTrechos(const AnsiString& Texto, const std::vector<AnsiString>& Trechos);
std::string RemoverTags(const std::string& Texto);
// The next tag (lower case) at or after Inicio, with its position in PosTag; ""
// and 0 when there is none.
AnsiString LocalizarProximaTag(const AnsiString& Texto, int Inicio, int& PosTag);
void RemoverLinhasVazias(TStringList& Lista);

// ---- Wrapping ----
AnsiString AjustarTextoColunas(const AnsiString& Texto, int Colunas, int MaxLinhas = 0,
                               bool Preencher = false);
std::string QuebrarTextoPalavras(const std::string& Texto, int Colunas,
                                 char32_t CaractereQuebra = U' ');

// ---- Splitting ----
char DetectarDelimitador(const std::string& Texto, const std::string& Candidatos = "");
int AdicionarTextoDelimitado(const std::string& Texto, char Delimitador, TStringList& Lista,
                             char Aspas = '"');
std::vector<std::string> DividirTexto(char Delimitador, const std::string& Texto);
void DividirTextoComAspas(const std::string& Texto, TStringList& Lista, char Aspas = '"',
                          char Delimitador = ',');

// ---- UTF-8 helpers shared by the library ----
// Appends the UTF-8 form of a code point (surrogates and values above U+10FFFF
// as U+FFFD).
void AcrescentarUTF8(std::string& Destino, char32_t C);
// Decodes the code point at Pos and advances Pos; invalid sequences give U+FFFD
// and advance by their maximal invalid part, as the Unicode standard recommends.
char32_t LerUTF8(std::string_view Texto, std::size_t& Pos);
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values above U+10FFFF); "" is.
bool TextoUTF8Valido(std::string_view Bytes);
