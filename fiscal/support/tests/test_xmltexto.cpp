// XML handled as text: entity coding, tag search with the namespace-prefix retry,
// the declaration routines and the field cleaning and restoring of the layouts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {

// One row of the EdgeCases table: a label, a call still to be made and the text it must return.
// Holding the call as a function lets a one-line call, a body with several statements and a
// captured text share one table, and nothing runs until the loop at the end of that test reaches
// the row.
struct Caso {
  // Shown only when the row fails. It is a bare pointer, so it must name text that outlives the
  // table, as a string literal does.
  const char* nome;
  // An exception thrown from here leaves the test body, so the rows after it would not run,
  // whereas a wrong result lets the loop go on.
  std::function<std::string()> chamada;
  std::string esperado;
};

// The searches depend on details of this text: det has an attribute that must not show up in its
// content, cStat occurs once and without a prefix, and dhEmi is absent so that it can stand for
// the missing tag.
const std::string kNFe =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35\"><ide><cUF>35</cUF></ide>"
    "<det nItem=\"1\"><prod><xProd>Água</xProd><vProd>10.00</vProd></prod></det>"
    "</infNFe></NFe><protNFe><infProt><cStat>100</cStat></infProt></protNFe></nfeProc>";

// The elements all carry a prefix, so a plain search for cStat finds nothing and only the retry
// reaches ns2:cStat. The plain search ignores case but the retry does not, so asking for CSTAT
// here gives an empty text even with the retry on.
const std::string kSoap =
    "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
    "<ns2:retConsStatServ versao=\"4.00\"><ns2:cStat>107</ns2:cStat><ns2:xMotivo>Servico em Operacao</ns2:xMotivo>"
    "</ns2:retConsStatServ></soap:Body></soap:Envelope>";

// In the ExtrairConteudoTag calls the third argument asks for the tags around the content and the
// fourth allows the prefix retry. In ConverterEntidades the second chooses decoding over encoding,
// and the third says that the input is UTF-8 rather than ANSI bytes.
TEST(XmlTexto, EdgeCases) {
  // The opening of the comment takes 5 characters, the dashes 60 and its close 4, so the
  // declaration starts at offset 69, beyond the 50 characters that are examined. Shortening the
  // dashes too far would bring it back into view and change the expected result.
  const std::string comentarioLongo = "<!-- " + std::string(60, '-') + " --><?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>";
  // Two rows fix how a longer tag name matches. With tags, VALOR finds VALORX and the cut is as
  // long as a closing tag for VALOR, 8 characters, so the final '>' of the longer closing tag is
  // left off. Without tags the end must be the exact closing tag, so the content runs on through
  // the next element up to the 8.
  const std::vector<Caso> casos = {
      // Tag search.
      {"lower-case element asked in upper case keeps the XML's case",
       [] { return ExtrairConteudoTag("<x><xmotivo>Rejeição: Ok</xmotivo></x>", "XMOTIVO", false, false); },
       "Rejeição: Ok"},
      {"accented tag name found in the other case",
       [] { return ExtrairConteudoTag("<razão>A</razão>", "RAZÃO", false, false); }, "A"},
      {"content without the opening tag's attributes",
       [] { return ExtrairConteudoTag(kNFe, "det", false, false); },
       "<prod><xProd>Água</xProd><vProd>10.00</vProd></prod>"},
      {"with tags: from '<' to the closing '>'",
       [] { return ExtrairConteudoTag(kNFe, "cStat", true, false); }, "<cStat>100</cStat>"},
      {"with tags: a namespace URL ending in the tag name does not cut the element",
       [] { return ExtrairConteudoTag("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><a>1</a></NFe>", "NFe", true, false); },
       "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><a>1</a></NFe>"},
      {"a closing tag before the opening one is not taken",
       [] { return ExtrairConteudoTag("<r></tag><tag>dentro</tag></r>", "tag", false, false); }, "dentro"},
      {"the tag name matches as a prefix (VALOR finds VALORX), cut after the asked name",
       [] { return ExtrairConteudoTag("<VALORX>7</VALORX>", "VALOR", true, false); }, "<VALORX>7</VALORX"},
      {"the tag name matches as a prefix, without tags up to the exact closing tag",
       [] { return ExtrairConteudoTag("<VALORX>7</VALORX><VALOR>8</VALOR>", "VALOR", false, false); },
       "7</VALORX><VALOR>8"},
      {"no closing tag counts as not found",
       [] { return ExtrairConteudoTag("<a><b>sem fim</a>", "b", false, true); }, ""},
      {"missing tag", [] { return ExtrairConteudoTag(kNFe, "dhEmi", false, true); }, ""},
      {"prefixed element missed without the retry",
       [] { return ExtrairConteudoTag(kSoap, "cStat", false, false); }, ""},
      {"prefixed element found with the retry",
       [] { return ExtrairConteudoTag(kSoap, "cStat", false, true); }, "107"},
      {"prefixed element with tags",
       [] { return ExtrairConteudoTag(kSoap, "xMotivo", true, true); }, "<ns2:xMotivo>Servico em Operacao</ns2:xMotivo>"},
      {"retry looks for the prefix case-sensitively",
       [] { return ExtrairConteudoTag(kSoap, "CSTAT", false, true); }, ""},
      {"first tag with content, trimmed",
       [] { return ExtrairConteudoPrimeiraTag({"dhRecbto", "cStat"}, kSoap + "<dhRecbto>  </dhRecbto>", false, true); },
       "107"},
      {"no tag of the list", [] { return ExtrairConteudoPrimeiraTag({"x", "y"}, kSoap, false, true); }, ""},
      {"simple tag", [] { return ConteudoTagSimples("<r><Tag>um</Tag><Tag>dois</Tag></r>", "tag", true); }, "um"},
      {"simple tag, case kept when asked",
       [] { return ConteudoTagSimples("<r><Tag>um</Tag></r>", "tag", false); }, ""},
      {"simple tag without closing: the rest, last character included",
       [] { return ConteudoTagSimples("<a>resto do texto!", "a", true); }, "resto do texto!"},
      {"simple tag with attributes is not the simple form",
       [] { return ConteudoTagSimples("<a x=\"1\">v</a>", "a", true); }, ""},
      {"between markers", [] { return TextoEntreMarcas("xx[um]yy[dois]", "[", "]", false); }, "um"},
      {"between markers, included", [] { return TextoEntreMarcas("xx[um]yy", "[", "]", true); }, "[um]"},
      {"end marker only before the start marker",
       [] { return TextoEntreMarcas("]antes[depois", "[", "]", false); }, ""},
      {"end marker only before the start marker, included",
       [] { return TextoEntreMarcas("]antes[depois", "[", "]", true); }, ""},
      {"start marker missing", [] { return TextoEntreMarcas("abc]", "[", "]", true); }, ""},

      // Entities.
      {"encoding: ANSI bytes read, five characters encoded, '&' first",
       [] { return ConverterEntidades("A&B <c> \"d\" 'e' &lt; \xE7", false, false); },
       "A&amp;B &lt;c&gt; &quot;d&quot; &#39;e&#39; &amp;lt; ç"},
      {"decoding: the table's entities",
       [] { return ConverterEntidades("&Aacute;gua &eacute; &ccedil;&atilde;o &apos;x&#39; &uuml;", true, true); },
       "Água é ção 'x' ü"},
      {"decoding: each entity once, so an encoded reference stays a reference",
       [] { return ConverterEntidades("&amp;lt;tag&amp;gt; &amp;amp;", true, true); }, "&lt;tag&gt; &amp;"},
      {"decoding ANSI bytes", [] { return ConverterEntidades("a\xE7\xE3o &amp; b", true, false); }, "ação & b"},
      {"decoding leaves unknown names and a lone '&', reads character references",
       [] { return ConverterEntidades("&nbsp;&#233;&#xE9; A & B;", true, true); }, "&nbsp;éé A & B;"},
      {"encode then decode returns the text",
       [] {
         // Holds all five characters that encoding replaces, plus accented letters, so a loss in
         // either the entity step or the change of character set would show.
         const std::string t = "Preço <10> & \"Cia\" d'Água";
         // Read from the inside out: the text becomes ANSI bytes because encoding is told to read
         // ANSI, and its result is turned into UTF-8 bytes because decoding is told to read UTF-8.
         // The flags and the byte conversions must change together, or the accented letters would
         // be misread.
         return ConverterEntidades(TextoParaBytesUTF8(ConverterEntidades(TextoParaBytesAnsi(t), false, false)), true, true);
       },
       "Preço <10> & \"Cia\" d'Água"},
      {"replace when present", [] { return SubstituirSeExistir("a.b.c", ".", "::"); }, "a::b::c"},
      {"replace: absent leaves the text", [] { return SubstituirSeExistir("abc", "x", "y"); }, "abc"},

      // Cleaning a value for an element.
      {"clean: blanks, accents, entities, line breaks",
       [] { return LimparTextoParaXML(true, "  Pão   de  queijo & café\r\nquente  ", true, true, ";"); },
       "Pao de queijo &amp; cafe;quente"},
      {"clean: only encoding and trimming",
       [] { return LimparTextoParaXML(false, " a  <b> ", false, false, ";"); }, "a  &lt;b&gt;"},
      {"clean: accents kept, characters ANSI lacks replaced",
       [] { return LimparTextoParaXML(false, "ação ✓", false, false, ";"); }, "ação ?"},

      // Restoring a value read from an element.
      {"restore: basic entities and trimming",
       [] { return RestaurarTextoXml("  &lt;b&gt; &amp; &quot;x&quot; &#39;y&#39;  "); }, "<b> & \"x\" 'y'"},
      {"restore: hexadecimal reference to E9 is é (ANSI)", [] { return RestaurarTextoXml("caf&#xE9;"); }, "café"},
      {"restore: a reference names a character, not bytes",
       [] { return RestaurarTextoXml("&#x41;-&#x41;-&#x4E2D;-&#X2013;"); }, "A-A-\xE4\xB8\xAD-\xE2\x80\x93"},
      {"restore: decimal references", [] { return RestaurarTextoXml("CAF&#201; &#39;x&#39; &#8364;"); }, "CAFÉ 'x' €"},
      {"restore: apostrophe by name", [] { return RestaurarTextoXml("D&apos;ÁVILA"); }, "D'ÁVILA"},
      {"restore: each entity once", [] { return RestaurarTextoXml("&amp;lt;PROMO&amp;gt; &amp;amp;"); },
       "&lt;PROMO&gt; &amp;"},
      {"restore: a lone '&' and unknown names stay",
       [] { return RestaurarTextoXml("A & B &nbsp; &eacute; C&D; &"); }, "A & B &nbsp; &eacute; C&D; &"},
      {"restore: references XML does not allow, or malformed, stay as written",
       [] { return RestaurarTextoXml("a&#xZZ;b &#0; &#xD800; &#x110000; &#; &#x; a&#x4142"); },
       "a&#xZZ;b &#0; &#xD800; &#x110000; &#; &#x; a&#x4142"},
      {"restore: what a reference gives is not read again",
       [] { return RestaurarTextoXml("&#x26;#x41; &#38;amp;"); }, "&#x41; &amp;"},
      {"restore: CDATA unwrapped, entities inside kept",
       [] { return RestaurarTextoXml(" <![CDATA[a &amp; <b>]]> "); }, "a &amp; <b>"},

      // Declaration.
      {"guarantee: a text without declaration gets the UTF-8 one",
       [] { return GarantirXmlUTF8("<a>ç</a>"); }, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>"},
      {"guarantee: declared UTF-8 unchanged",
       [] { return GarantirXmlUTF8("<?xml version='1.0' encoding='utf-8'?><a/>"); },
       "<?xml version='1.0' encoding='utf-8'?><a/>"},
      {"guarantee: a declaration after the 50th character is not seen",
       [comentarioLongo] { return GarantirXmlUTF8(comentarioLongo); },
       std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + comentarioLongo},
      {"guarantee: another encoding gets a second declaration",
       [] { return GarantirXmlUTF8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"); },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"},
      {"assign: a longer earlier text in the destination leaves nothing behind",
       [] {
         // The result takes 47 bytes, 38 of declaration and 9 of text, so if the old 200 were
         // merely overwritten, 153 of them would remain at the end.
         std::string d(200, 'x');
         AtribuirXmlUTF8(d, "<a>ç</a>");
         return d;
       },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç</a>"},
      {"assign: the destination itself, undeclared",
       [] {
         std::string d = "<a/>";
         // Source and destination are the same storage. Clearing the destination first would lose
         // the source, and growing it from 4 to 42 characters may move the storage while the
         // source is still to be read.
         AtribuirXmlUTF8(d, d);
         return d;
       },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {"assign: the destination itself, declared",
       [] {
         // There is no version attribute: the encoding name alone makes the text count as
         // declared, so nothing is put in front and the text is assigned to itself.
         std::string d = "<?xml encoding='utf-8'?><a/>";
         AtribuirXmlUTF8(d, d);
         return d;
       },
       "<?xml encoding='utf-8'?><a/>"},
      {"assign: a part of the destination",
       [] {
         std::string d = std::string(40, ' ') + "<a/>";
         // The view points into the destination at offsets 40 to 43, and after a 38-character
         // declaration those four characters belong at 38 to 41. The two ranges overlap, so the
         // order in which the bytes are moved matters, and so does any reallocation.
         AtribuirXmlUTF8(d, std::string_view(d).substr(40));
         return d;
       },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {"UTF-8 to text: declaration removed, bad bytes replaced",
       [] { return XmlUTF8ParaTexto("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>ç\xE9</a>"); }, "<a>ç\uFFFD</a>"},
      {"UTF-8 to text: undeclared text unchanged",
       [] { return XmlUTF8ParaTexto("<?xml version=\"1.0\"?><a>x</a>"); }, "<?xml version=\"1.0\"?><a>x</a>"},
      {"read declaration", [] { return LerCabecalhoXml(" <?xml version=\"1.0\"?><a/>"); }, "<?xml version=\"1.0\"?>"},
      {"read declaration: unfinished", [] { return LerCabecalhoXml("<?xml version=\"1.0\"<a/>"); }, ""},
      {"remove declaration", [] { return ExcluirCabecalhoXml("<?xml version=\"1.0\"?><a/>"); }, "<a/>"},
      {"remove declaration: none", [] { return ExcluirCabecalhoXml("<a>?></a>"); }, "<a>?></a>"},
      {"include declaration", [] { return IncluirCabecalhoXml("<a/>", "<?xml version=\"1.0\"?>"); },
       "<?xml version=\"1.0\"?><a/>"},
      {"include: a declaration not beginning with '<?' leaves the text",
       [] { return IncluirCabecalhoXml("<a/>", "xml version=\"1.0\"?>"); }, "<a/>"},
      {"include: a text that has one keeps it",
       [] { return IncluirCabecalhoXml("<?xml version=\"1.1\"?><a/>", "<?xml version=\"1.0\"?>"); },
       "<?xml version=\"1.1\"?><a/>"},
  };
  // A failed expectation does not stop the loop, so one run reports every row that is wrong, each
  // with its label.
  for (const auto& c : casos) EXPECT_EQ(c.chamada(), c.esperado) << c.nome;
}

// The character range of the schemas' text fields, U+0020 to U+00FF.
TEST(XmlTexto, TextFittedToTheLayoutRange) {
  // Bytes are given as hexadecimal escapes, and a literal is split wherever the next character is
  // itself a hexadecimal digit, since the escape would otherwise swallow it: \x01 followed by c
  // would be read as \x01c. Being C strings, the inputs cannot contain a zero byte.
  const struct {
    const char* entrada;
    // A character with no place becomes one blank however many bytes it has, while broken UTF-8
    // gives one blank per byte. The check mark and the emoji thus leave "ok" followed by four
    // blanks, two of which were already there.
    const char* saida;
    bool sentido;  // nothing that carries meaning became a blank
  } casos[] = {
      {"A\xC2\xA0\xC3\xBF\xC2\xBF z~", "A\xC2\xA0\xC3\xBF\xC2\xBF z~", true},  // NBSP, ÿ, ¿: in range
      {"linha\r\noutra", "linha\r\noutra", true},  // the writer replaces line breaks itself
      {"a\tb\x01" "c", "a b c", true},
      {"1\xE2\x80\x93" "2 \xE2\x88\x92" "3", "1-2 -3", true},  // en dash, minus
      {"\xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x98y\xE2\x80\x99 5\xE2\x80\xB3", "\"x\" 'y' 5\"", true},
      {"fim\xE2\x80\xA6", "fim...", true},
      {"e\xCC\x81 a\xE2\x80\x8B" "b\xEF\xBB\xBF", "e ab", true},  // combining accent, zero width, BOM
      {"ok \xE2\x9C\x93 \xF0\x9F\x8D\x95", "ok    ", true},       // check mark, emoji
      {"\xFF\xFE" "x", "  x", true},                                   // broken UTF-8
      {"\xE2\x82\xAC" "5", " 5", false},                               // €
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", " \xC3\xB3" "d ", false},          // Łódź: Ł and ź have no place
      {"\xE4\xB8\xAD", " ", false},                                    // CJK
      {"10\xE2\x84\xA2", "10 ", false},                                // ™
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    std::string t = c.entrada;
    // The call rewrites its argument, so it must come before the comparison of the text. Result
    // and text are checked apart because a blank may be right while the flag is wrong: a check
    // mark turned into a blank still gives true, a euro sign gives false.
    EXPECT_EQ(AjustarTextoFaixaLeiaute(t), c.sentido);
    EXPECT_EQ(t, c.saida);
  }
}

// The prefix is 21 characters but 41 bytes, and the encoding name starts 16 further on. It
// therefore ends at byte 62 but at character 42, and only a count in characters finds it within
// the limit of 50.
TEST(XmlTexto, DeclarationCountsCharactersNotBytes) {
  // 20 two-byte letters in front: the declaration's "utf-8" ends past byte 50 but
  // within the first 50 characters.
  std::string prefixo;
  for (int i = 0; i < 20; ++i) prefixo += "ç";
  prefixo += " ";
  const std::string t = prefixo + "<?xml encoding=\"utf-8\"?>";
  // Guards the premise: if the prefix became too short, a count in bytes would pass as well and
  // the test would prove nothing, so it stops here.
  ASSERT_GT(t.find("utf-8") + 5, 50u);
  EXPECT_TRUE(XmlDeclaraUTF8(t));
  // Both words are present but in the wrong order: the encoding name counts only after the word
  // encoding.
  EXPECT_FALSE(XmlDeclaraUTF8("utf-8 before encoding"));
  EXPECT_TRUE(XmlDeclaraUTF8("<?xml ENCODING=\"UTF-8\"?>"));
}

// No time is measured. The assertions check results, and a return to quadratic work would show as
// a much slower run rather than as a failure.
TEST(XmlTexto, LargeAnswersStayLinear) {
  // A distribution answer with many documents: the searches and the coding must
  // not rescan the text per entity or per match.
  std::string xml = "<retDistDFeInt>";
  // Two entities per document make 40,000 replacements in the decoding below.
  for (int i = 0; i < 20000; ++i) xml += "<docZip NSU=\"" + std::to_string(i) + "\">H4sIAAAA&amp;&lt;</docZip>";
  xml += "<ultNSU>000000000019999</ultNSU></retDistDFeInt>";
  // The element asked for comes after all the documents, so the search has to pass over the whole
  // text.
  EXPECT_EQ(ExtrairConteudoTag(xml, "ultNSU", false, true), "000000000019999");
  const std::string decodificado = ConverterEntidades(xml, true, true);
  // No reference in the input is encoded twice, so one found after decoding would be an entity
  // that was skipped.
  EXPECT_EQ(decodificado.find("&amp;"), std::string::npos);
  // The six characters of the reference become the single letter A, hence 100,000 plus 1.
  EXPECT_EQ(RestaurarTextoXml(std::string(100000, 'a') + "&#x41;").size(), 100001u);
}

}  // namespace

// Escaped text goes out in runs of plain bytes between the characters that need
// an entity or a blank: every kind of byte at the start, the middle and the end
// of a run, and the runs' joins.
TEST(XmlTexto, EscapedTextRunByRun) {
  // Unlike ConverterEntidades, this escaping leaves the apostrophe alone. Tab, line feed, carriage
  // return and \x7f pass, other control characters become blanks, and broken UTF-8 gives one blank
  // per byte: the three bytes of an encoded surrogate leave three. Valid characters outside ANSI
  // are kept.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"", ""},
      {"abc", "abc"},
      {"&", "&amp;"},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
      {"&&<<>>\"\"", "&amp;&amp;&lt;&lt;&gt;&gt;&quot;&quot;"},
      {"<tag>fim", "&lt;tag&gt;fim"},
      {"início&", "início&amp;"},
      {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
      {"\x01" "a\x1f" "b\x7f" "c", " a b\x7f" "c"},
      {"Ação – “x” ✓ 𝄞", "Ação – “x” ✓ 𝄞"},
      {"quebrado\xC3(\xE2\x82", "quebrado (  "},
      {"surrogate\xED\xA0\x80.", "surrogate   ."},
      {"https://x.gov.br/qrcode?p=3525|2|1|1|ABCDEF&x=1", "https://x.gov.br/qrcode?p=3525|2|1|1|ABCDEF&amp;x=1"},
  };
  for (const auto& [texto, esperado] : casos) {
    SCOPED_TRACE(texto);
    EXPECT_EQ(EscaparTextoXml(texto), esperado);
    // Starts with a character that would itself need escaping: if the function escaped the whole
    // destination instead of the added text, this would turn into an entity.
    std::string junto = "<";
    AcrescentarTextoXml(junto, texto);
    EXPECT_EQ(junto, "<" + esperado);  // appended, never replacing
  }
  // Two runs of 1,800 plain characters joined by four that need no entity either: all 3,604 must
  // come out unchanged, the line break included.
  const std::string certificado(1800, 'A');
  EXPECT_EQ(EscaparTextoXml(certificado + "+/=\n" + certificado), certificado + "+/=\n" + certificado);
}
