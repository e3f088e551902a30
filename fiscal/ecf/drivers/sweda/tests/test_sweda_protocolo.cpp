// The Sweda protocol's bytes without a port: the reply check, the end of a
// reply, the minimum printing wait, the family detection, the status reply's
// fields and the lines of a reading in parts.

#include <gtest/gtest.h>

#include "VURuECFClass.h"

#include "ImpressoraSweda.h"
#include "VURuECFSwedaProtocolo.h"



namespace sweda_teste {

const std::string kVerifique =
    "\r\nVerifique:\r\n- A impressora está ligada ? \r\n- A tampa está aberta ?\r\n- Os cabos estão conectados ?";

TEST(SwedaProtocolo, QuadroSemTamanhoNemVerificacao) {
  EXPECT_EQ(sweda::Quadro("271"), "\x1b.271}");
  EXPECT_TRUE(sweda::PedidoCompleto("\x1b.28}"));
  EXPECT_FALSE(sweda::PedidoCompleto("\x1b.28"));
}

TEST(SwedaProtocolo, JulgamentoDaResposta) {
  struct Caso {
    std::string resposta;
    char modelo;
    std::string seq;
    std::string texto;
    bool poucoPapel;
  };
  const Caso casos[] = {
      {".-P002}", 'C', "", "Comando não foi enviado a Impressora." + kVerifique, false},
      {".-P006}", 'C', "", "Não foi recebida a resposta da Impressora." + kVerifique, false},
      {".-P009}", 'C', "", kVerifique, false},
      {".-P100xxxx}", 'C', "", "Impressora fora de linha\r\n" + kVerifique, false},
      {".-P020xxxx}", 'C', "", "Time-out de Transmissao\r\n" + kVerifique, false},
      {".-P006xxxxx}", 'C', "", "Impressora não está pronta para aceitar novo comando\r\n" + kVerifique, false},
      // Model B: position 5 is not a status; a status reply naming no fault
      // is still no ".+".
      {".-P010xxxx}", 'B', "", ".-P010xxxx}", false},
      {".-P000xxxx}", 'C', "", ".-P000xxxx}", false},
      {".-P010xxxx}", 'C', "", "Impressora fora de linha\r\n" + kVerifique, false},
      // Paper end: a new sequence is the low-paper warning, the same one paper out.
      {".-P005xx0008}", 'C', "0007", "", true},
      {".-P005xx0007}", 'C', "0007", "FIM DE PAPEL", false},
      {"", 'C', "", "^TIMEOU", false},
      {".-0123PAPEL PRESO}", 'C', "", "PAPEL PRESO", false},
      // The printer's message is in the ANSI code page.
      {".-0123OPERA\xC7\xC3O INV\xC1LIDA}", 'C', "", "OPERAÇÃO INVÁLIDA", false},
      // A refusal without a message is still a refusal, told by its code.
      {".-0123}", 'C', "", "0123", false},
      {".+0042dados}", 'C', "", "", false},
      // Only ".+" says a command was done.
      {"XYZ}", 'C', "", "XYZ}", false},
      {"+0042}", 'C', "", "+0042}", false},
  };
  for (const Caso& c : casos) {
    const sweda::Juizo j = sweda::JulgaResposta(c.resposta, c.modelo, c.seq);
    EXPECT_EQ(j.Texto, c.texto) << c.resposta;
    EXPECT_EQ(j.PoucoPapel, c.poucoPapel) << c.resposta;
    // A reply that says nothing is the invalid reply, its bytes the detail.
    EXPECT_EQ(j.Invalida, c.texto == c.resposta) << c.resposta;
  }
  const sweda::Juizo aceita = sweda::JulgaResposta(".+C042dados}", 'C', "");
  EXPECT_TRUE(aceita.Aceita);
  EXPECT_EQ(aceita.Sequencia, "C042");
}

TEST(SwedaProtocolo, FimDaResposta) {
  struct Caso {
    std::string bytes;
    bool completa;
  };
  const Caso casos[] = {{"+}", false}, {".+}", true}, {".+0000}", true}, {".+0000}\r\n", true},
                        {".+0000}\r", true}, {".+0000", false}, {".+00}00", false}};
  for (const Caso& c : casos) EXPECT_EQ(sweda::RespostaCompleta(c.bytes), c.completa) << c.bytes;
}

TEST(SwedaProtocolo, EsperaMinimaDeImpressao) {
  struct Caso {
    int timeOut;
    bool mfd;
    int segundos;
  };
  const Caso casos[] = {{30, false, 6}, {200, false, 10}, {6, false, 1}, {5, false, 0}, {30, true, 0}};
  for (const Caso& c : casos) EXPECT_EQ(sweda::EsperaMinimaSegundos(c.timeOut, c.mfd), c.segundos) << c.timeOut;
}

TEST(SwedaProtocolo, FamiliaPelaLetraEVersao) {
  struct Caso {
    char modelo;
    std::string versao;
    TVURuECFSwedaVersao familia;
    bool arredonda;
    bool mfd;
    std::string subModelo;
  };
  const Caso casos[] = {
      {'B', "1.A", swdB, true, false, "7000-I / 9000-I"},
      {'B', "1.1", swdB, false, false, "7000-I / 9000-I"},
      {'E', "0.9", swdA, true, false, "7000-IEE / 9000-II"},
      {'C', "1.2", swdC, false, false, "7000-II / 9000-IIE"},
      {'F', "0.3", swdD, false, false, "9000-IIIE"},
      {'F', "9.9", swdD, false, false, "9000-IIIE"},
      {'K', "1.0", swdST, false, true, "???"},
      {'G', "0.3", swdST, false, true, "ST1000"},
      {'C', "x.y", swdNenhum, false, false, "7000-II / 9000-IIE"},
      {' ', "1.0", swdNenhum, false, false, ""},
  };
  for (const Caso& c : casos) {
    const sweda::Familia f = sweda::DetectaFamilia(c.modelo, c.versao);
    EXPECT_EQ(f.Versao, c.familia) << c.modelo << c.versao;
    EXPECT_EQ(f.Arredonda, c.arredonda) << c.modelo << c.versao;
    EXPECT_EQ(f.MFD, c.mfd) << c.modelo << c.versao;
    EXPECT_EQ(f.SubModelo, c.subModelo) << c.modelo << c.versao;
  }
  EXPECT_EQ(sweda::DetectaFamilia('H', "1.0").Sufixo, " (ST)");
}

TEST(SwedaProtocolo, StatusDoDocumentoEmVoltaDoExclamacao) {
  Documento doc;
  doc.Letra = 'p';
  doc.Nome = "VENDAS";
  doc.Codigo = "08";
  doc.Subtotal = 1234;
  doc.Restante = 234;
  doc.NaoFiscal = 500;
  doc.RequerX = 'F';
  doc.Dia = 'S';
  const sweda::Status28 s = sweda::LeStatus28(Status28(doc), swdB);
  ASSERT_TRUE(s.Valido);
  EXPECT_DOUBLE_EQ(s.Subtotal, 12.34);
  EXPECT_DOUBLE_EQ(s.Restante, 2.34);
  EXPECT_DOUBLE_EQ(s.TotalNaoFiscal, 5.0);
  EXPECT_EQ(s.Letra, 'P');
  EXPECT_EQ(s.Nome, "VENDAS");
  EXPECT_EQ(s.Codigo, "08");
  EXPECT_EQ(s.Data, "181226");
  EXPECT_EQ(s.Hora, 14);
  EXPECT_EQ(s.Minuto, 30);
  EXPECT_FALSE(s.HorarioVerao);
  EXPECT_EQ(s.RequerX, 'F');
  EXPECT_EQ(s.Dia, 'S');
  // The oldest family has the letter at 7.
  EXPECT_EQ(sweda::LeStatus28(Status28(doc, 7), swdA).Letra, 'P');
  EXPECT_FALSE(sweda::LeStatus28(".+0000}", swdB).Valido);
  // A garbled hour or minute is no reading, never midnight.
  for (const char* ilegivel : {"1#30N", "14x0N"}) {
    std::string t = Status28(doc);
    t.replace(t.find("1430N"), 5, ilegivel);
    EXPECT_THROW(sweda::LeStatus28(t, swdB), EVURuECFRespostaInvalida) << ilegivel;
  }
}

TEST(SwedaProtocolo, LinhasDeUmaLeituraEmPartes) {
  EXPECT_EQ(sweda::DivideLinhas(".+0001LINHA UM}.+0002LINHA DOIS}SOLTA}"),
            (std::vector<AnsiString>{"LINHA UM", "LINHA DOIS", "SOLTA"}));
  EXPECT_EQ(sweda::DivideLinhas("SEM FIM"), std::vector<AnsiString>{"SEM FIM"});
}

TEST(SwedaProtocolo, DataDeDoisDigitos) {
  EXPECT_DOUBLE_EQ(sweda::DataDDMMYY("18", "12", "26"), EncodeDate(2026, 12, 18));
  EXPECT_DOUBLE_EQ(sweda::DataDDMMYY("01", "01", "99"), EncodeDate(1999, 1, 1));
  EXPECT_EQ(sweda::DataDDMMYY("31", "02", "26"), 0);
  EXPECT_EQ(sweda::DataDDMMYY("aa", "02", "26"), 0);
}

}  // namespace sweda_teste
