#pragma once
// XML as text, without a parser: the entity coding used on every field the fiscal
// layouts write, element content found by tag name in the answers of the tax
// authorities, the SAT device and web services, and the XML declaration.
//
// Text is UTF-8; byte strings (AnsiString) are Windows-1252 unless said. Tag
// names are found ignoring case; the first occurrence wins. None of these raises.

#include <string>
#include <string_view>
#include <vector>

#include "VURuTypes.h"

// ---- Entities and values ----
// Decodificar: the bytes read as UTF-8 or ANSI, then the entities of XML, the
// accented letters written by name and the character references ("&#233;",
// "&#xE9;") replaced, each once ("&amp;lt;" is the text "&lt;"); a lone "&" or
// a name it does not know stays. Otherwise the bytes read as ANSI and & < > " '
// encoded ("&" first, so an entity is encoded once more).
std::string ConverterEntidades(const AnsiString& Texto, bool Decodificar = false, bool UTF8 = false);
std::string SubstituirSeExistir(const std::string& Texto, const std::string& Antigo, const std::string& Novo);
// A value cleaned before it goes into an element: accents removed (when asked),
// the text passed through the ANSI code page with & < > " ' encoded, runs of
// blanks made single (when asked), line breaks replaced (when asked), trimmed.
std::string LimparTextoParaXML(bool RemoverEspacosDuplos, const std::string& Texto, bool RemoverAcentosTexto = false,
                               bool TrocarQuebras = false, const std::string& QuebraDeLinha = "|");
// A value read from an element: CDATA unwrapped (its entities kept), otherwise the
// five entities of XML and the character references (decimal or hexadecimal, as
// the characters they name) decoded once each, a lone "&" or an unknown name
// kept as it is; trimmed.
std::string RestaurarTextoXml(const std::string& Texto);

// Text fitted to the characters the fiscal schemas take in a text field (U+0020
// to U+00FF, with the line breaks that the writer replaces): typographic
// dashes, quotes and blanks become their ASCII forms, an ellipsis three points,
// combining accents and invisible joiners are dropped, a TAB, another control
// character or any other character becomes a blank. False when such a blank
// stands for a letter, a digit or a currency sign (a word of another script,
// "€"): the text then says something else.
bool AjustarTextoFaixaLeiaute(std::string& Texto);

// ---- Element content ----
// The content of the first element whose name begins with Tag (any case), with or
// without its own tags; with TentarPrefixo an element written with a namespace
// prefix ("<ns2:Tag>") is found too. "" when there is none or it is not closed.
std::string ExtrairConteudoTag(const std::string& XML, const std::string& Tag, bool IncluirTags = false,
                               bool TentarPrefixo = true);
// The first non-empty content (trimmed) among the tags, in list order.
std::string ExtrairConteudoPrimeiraTag(const std::vector<std::string>& Tags, const std::string& XML,
                                       bool IncluirTags = false, bool TentarPrefixo = true);
// Between "<Tag>" and the next "</Tag>" (exact tags, no attributes); the rest of
// the text when the closing tag is missing; "" without the opening tag.
std::string ConteudoTagSimples(const std::string& Texto, const std::string& Tag, bool IgnorarCaixa = true);
// From the first start marker to the first end marker after it; "" when either is missing.
std::string TextoEntreMarcas(const std::string& Texto, const std::string& MarcaInicio, const std::string& MarcaFim,
                             bool IncluirMarcas = false);

// ---- Declaration ----
inline constexpr const char* CDeclaracaoXmlUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// "encoding" and then "utf-8" within the first 50 characters (any case).
bool XmlDeclaraUTF8(std::string_view Texto);
// A text that declares UTF-8 as it is; any other behind the UTF-8 declaration.
std::string GarantirXmlUTF8(const std::string& Texto);
// GarantirXmlUTF8(Texto) into Destino, in one copy and in Destino's own room;
// Texto may be Destino itself.
void AtribuirXmlUTF8(std::string& Destino, std::string_view Texto);
// A text that declares UTF-8 read as UTF-8 (invalid bytes become U+FFFD) and
// stripped of its declaration; any other as it is.
std::string XmlUTF8ParaTexto(const std::string& Texto);
std::string LerCabecalhoXml(const std::string& Texto);  // "<?" .. "?>", "" when missing
std::string ExcluirCabecalhoXml(const std::string& Texto);
std::string IncluirCabecalhoXml(const std::string& Texto, const std::string& Cabecalho = CDeclaracaoXmlUTF8);

// UTF-8 text as element content or an attribute value: & < > " escaped, a byte
// XML cannot carry (a control character, broken UTF-8) made a blank, nothing else
// touched (no accents removed, no blanks folded), so a value that a reader
// decoded is written back as the same text. For values that do not pass through
// the field writer (signature values, protocol texts, attribute values).
std::string EscaparTextoXml(std::string_view Texto);
void AcrescentarTextoXml(std::string& out, std::string_view texto);
// A CDATA section holding `Texto`; a "]]>" inside is split across two sections.
std::string SecaoCDATA(std::string_view Texto);
