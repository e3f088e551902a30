// The password cipher of the connection file.
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "uCaminhos.h"
#include "uCifra.h"
#include "uConfiguracao.h"

namespace {

using quorvi::internal::CifraTextoComSemente;

const QByteArray kPadrao(kChaveCifraPadrao);

TEST(Cifra, TheDefaultKeyHasTheExpectedShape) {
  ASSERT_EQ(kPadrao.size(), 94);
  EXPECT_EQ(kPadrao.count(' '), 1);
  for (const char c : kPadrao) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ');
}

// Worked by hand from the algorithm: s = ((s + code) mod 255) xor key[k].
TEST(Cifra, KnownCipherTexts) {
  // For "abcd" with seed 255 and key "XYZ", the seed gives FF, then (255 + 97) mod 255 = 97 (61
  // hex) xor 'X' (58) gives 39. That 39 is the s of the next letter, and the fourth letter starts
  // the key again at 'X'.
  const struct { const char* texto; int semente; QByteArray chave; const char* cifrado; } casos[] = {
      {"senha", 0x3C, kPadrao, "3CE01EDE1FC1"},
      {"A", 200, kPadrao, "C845"},
      {"abcd", 255, "XYZ", "FF39C27CB8"},  // seed 255 and a key shorter than the text
      {"\xC3\xA7\xE9", 0, "XYZ", "009B1A5E"},  // Latin-1 codes above 127
  };
  for (const auto& c : casos) {
    const QString claro = QString::fromLatin1(c.texto);
    EXPECT_EQ(CifraTextoComSemente(claro, c.semente, c.chave), QLatin1String(c.cifrado)) << c.cifrado;
    // The seed isn't passed back in: it travels as the first two digits of the cipher text.
    EXPECT_EQ(CifraTexto("D", QLatin1String(c.cifrado), c.chave), claro) << c.cifrado;
  }
}

TEST(Cifra, EveryCharacterSurvivesEverySeed) {
  QByteArray todos;
  // Codes 0 and 255 are left out because they are equal modulo 255, so deciphering could not tell
  // one from the other.
  for (int c = 1; c <= 254; ++c) todos.append(static_cast<char>(c));
  // Longer than the key, so the key position wraps more than once.
  const QString texto = QString::fromLatin1(todos + todos);
  // The one-byte key wraps at every character. The last key has a byte above 127, which goes wrong
  // if it is taken as a negative char.
  for (const QByteArray& chave : {kPadrao, QByteArray("K"), QByteArray("\xFF\x01 Z")}) {
    for (int s = 0; s <= 255; ++s) {
      const QString cifrado = CifraTextoComSemente(texto, s, chave);
      // Two hexadecimal digits per character and two for the seed: 508 characters give 1018.
      ASSERT_EQ(cifrado.size(), 2 * texto.size() + 2);
      ASSERT_EQ(cifrado, cifrado.toUpper());
      ASSERT_EQ(CifraTexto("D", cifrado, chave), texto) << "seed " << s;
    }
  }
}

TEST(Cifra, ModesAndEmptyTexts) {
  const QString a = CifraTexto("C", "segredo", kPadrao);
  EXPECT_EQ(CifraTexto("D", a, kPadrao), "segredo");
  EXPECT_EQ(CifraTexto("C", "x", kPadrao).size(), 4);
  // The mode letter is case-sensitive, and an unknown mode answers with empty text instead of
  // throwing.
  EXPECT_EQ(CifraTexto("c", "segredo", kPadrao), "");
  EXPECT_EQ(CifraTexto("d", a, kPadrao), "");
  EXPECT_EQ(CifraTexto("X", "segredo"), "");
  EXPECT_EQ(CifraTexto("C", ""), "");
  EXPECT_EQ(CifraTexto("D", ""), "");

  // The seed is drawn at random: a few calls give different cipher texts.
  QSet<QString> vistos;
  for (int i = 0; i < 20; ++i) vistos.insert(CifraTexto("C", "segredo", kPadrao));
  // Asking only for more than one distinct text lets some of the 20 draws repeat a seed.
  EXPECT_GT(vistos.size(), 1);
}

TEST(Cifra, MalformedCipherTextsRaiseAConversionError) {
  // A seed with no character after it ("3A") is an error too, unlike the wholly empty text, which
  // deciphers to empty.
  for (const char* ruim : {"3A", "3", "3A4", "3AZZ", "G0 1"})
    EXPECT_THROW(CifraTexto("D", ruim, kPadrao), EConvertError) << ruim;
  // Lower-case digits are still hexadecimal.
  EXPECT_EQ(CifraTexto("D", "3ce01ede1fc1", kPadrao), "senha");
}

TEST(Cifra, TheKeyComesFromTheStationSettings) {
  QTemporaryDir dir;
  quorvi::internal::DefinePastaPrograma(dir.path());
  TConfiguracaoXML cfg;
  cfg.AbreXMLCFG("1");
  DefineConfiguracaoAtual(&cfg);

  // The new settings file has no key row yet, so the default applies.
  EXPECT_EQ(ChaveCifra(), kPadrao);
  const QString comPadrao = CifraTexto("C", "senha");
  EXPECT_EQ(CifraTexto("D", comPadrao, kPadrao), "senha");

  GravaConfigTexto(kChaveCifraConfig, "OUTRA CHAVE 123");
  EXPECT_EQ(ChaveCifra(), QByteArray("OUTRA CHAVE 123"));
  const QString comOutra = CifraTexto("C", "senha");
  // With no key given, CifraTexto uses the station's current one; the next line names the key
  // outright to prove which one was used.
  EXPECT_EQ(CifraTexto("D", comOutra), "senha");
  EXPECT_EQ(CifraTexto("D", comOutra, "OUTRA CHAVE 123"), "senha");

  // cfg is local to this test, so the global pointer must be cleared before it is destroyed.
  DefineConfiguracaoAtual(nullptr);
  quorvi::internal::DefinePastaPrograma(QString());
}

}  // namespace
