// The NFC-e receipt on the roll printer: a signed note printed through the POS
// printer component to a file, as the demo station's text printer does, read
// back for its key, QR code address, totals, payments and change, and the
// homologation and contingency texts; a note issued off line prints "Pendente".
// Through every dialect the bytes are read back with the printers' grammar: the
// QR code the printer stores is the note's, whole, and the cut follows it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "DialetosEscPos.h"
#include "VURuChaveAcesso.h"
#include "VURuNFeDANFCeESCPOS.h"
#include "VURuPosPrinter.h"
#include "VURuUtilTexto.h"
#include "apoio_nfe.h"

using namespace apoio_nfe;

namespace {

class DANFCeBobina : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Configurar(nfe);
    arquivo = dir.path().toStdString() + "/CAIXA.TXT";
    pos.SetModelo(ppTexto);
    pos.PaginaDeCodigo = pcUTF8;
    pos.ColunasFonteNormal = 48;
    pos.SetPorta("FILE:" + arquivo);
    danfe.SetPosPrinter(&pos);
    danfe.Sistema = "Quorvi PDV";
    nfe.SetDANFE(&danfe);
  }
  void TearDown() override { nfe.SetDANFE(nullptr); }
  NotaFiscal& Nota(TVURuTipoAmbiente ambiente, TVURuTipoEmissao emissao) {
    NotaFiscal& n = NovaNota(nfe, 65, 2);
    n.NFe().Ide.tpAmb = ambiente;
    n.NFe().Ide.tpEmis = emissao;
    n.NFe().Ide.dEmi = EncodeDateTime(2024, 1, 15, 12, 30, 0, 0);
    n.NFe().pag.Items(0)->vPag = M(n.NFe().Total.ICMSTot.vNF.raw / double(Currency::kScale) + 4.5);
    n.NFe().pag.vTroco = M(4.5);
    nfe.NotasFiscais().Assinar();
    if (emissao == teNormal) {
      n.NFe().procNFe.nProt = "135240000012345";
      n.NFe().procNFe.cStat = 100;
    }
    return n;
  }
  std::string Bytes() const {
    std::ifstream f(arquivo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  QString Impresso() {
    QFile f(QString::fromStdString(arquivo));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
  }

  QTemporaryDir dir;
  std::string arquivo;
  TVURuNFe nfe;
  TVURuPosPrinter pos;
  TVURuNFeDANFCeESCPOS danfe;
};

TEST_F(DANFCeBobina, TheReceiptCarriesKeyQRCodeTotalsChangeAndTheEnvironmentTexts) {
  struct Caso {
    const char* nome;
    TVURuTipoAmbiente ambiente;
    TVURuTipoEmissao emissao;
    bool homologacao, contingencia;
  };
  for (const Caso c : {Caso{"authorised in homologation", taHomologacao, teNormal, true, false},
                       Caso{"production", taProducao, teNormal, false, false},
                       Caso{"off line", taProducao, teOffLine, false, true}}) {
    SCOPED_TRACE(c.nome);
    QFile::remove(QString::fromStdString(arquivo));
    nfe.NotasFiscais().Clear();
    NotaFiscal& n = Nota(c.ambiente, c.emissao);
    danfe.ImprimirDANFE();
    const QString t = Impresso();
    EXPECT_TRUE(t.contains("DANFE NFC-e")) << t.toStdString();
    // The key and the QR code's text as a reader takes them off the paper.
    QString corrido = t;
    corrido.remove('\n').remove(' ');
    EXPECT_TRUE(corrido.contains(QString::fromStdString(n.NumID()))) << t.toStdString();
    EXPECT_TRUE(corrido.contains(QString::fromStdString(n.NFe().infNFeSupl.qrCode).remove(' ')));
    EXPECT_TRUE(t.contains("Troco R$") && t.contains("4,50"));
    EXPECT_TRUE(t.contains("FORMA DE PAGAMENTO"));
    EXPECT_EQ(t.contains("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), c.homologacao);
    EXPECT_EQ(t.contains("SEM VALOR FISCAL"), c.homologacao);
    EXPECT_EQ(t.contains("EMITIDA EM CONTINGÊNCIA"), c.contingencia);
    EXPECT_EQ(t.contains("Pendente de Autorização"), c.contingencia);
    EXPECT_EQ(t.contains("Protocolo de Autorização: 135240000012345"), !c.contingencia);
    // No tag reaches the paper.
    EXPECT_FALSE(t.contains("<n>") || t.contains("<qrcode>")) << t.toStdString();
    EXPECT_EQ(pos.Buffer.Count(), 0);
  }
}

TEST_F(DANFCeBobina, EveryDialectPrintsTheNotesQRCodeWholeBeforeTheCut) {
  using namespace escpos_teste;
  NotaFiscal& n = Nota(taHomologacao, teNormal);
  const std::string qr = n.NFe().infNFeSupl.qrCode;
  ASSERT_GT(qr.size(), 100u);  // longer than any roll is wide
  for (const bool cancelada : {false, true}) {
    for (const Dialeto& d : TodosOsDialetos()) {
      SCOPED_TRACE(std::string(d.nome) + (cancelada ? " cancellation" : " sale"));
      pos.SetModelo(d.modelo);
      cancelada ? danfe.ImprimirDANFECancelado() : danfe.ImprimirDANFE();
      const Decodificado r = Decodificar(Bytes(), d.gramatica);
      EXPECT_EQ(r.pendente, "") << r.motivo;
      EXPECT_EQ(r.Texto().find("NFC-e CANCELADA") != std::string::npos, cancelada);
      if (!d.simbolos) {
        std::string corrido = r.Texto();
        std::erase(corrido, '\n');
        EXPECT_NE(corrido.find(qr), std::string::npos) << r.Texto();
        continue;
      }
      EXPECT_EQ(r.Simbolos("QR"), std::vector<std::string>{qr});
      const int simbolo = r.Indice(Tipo::Simbolo, "QR");
      EXPECT_GT(r.Indice(Tipo::Corte, "", simbolo), simbolo);
      EXPECT_EQ(r.AlinhamentoAntes(simbolo), 1);  // centred by the printer
    }
  }
}

// Centred text longer than a line (the company's name, its address, the
// title) prints as centred lines, one after the other: no empty line between
// them and no carriage return inside one, which a printer takes as a line feed.
TEST_F(DANFCeBobina, WrappedCentredLinesFollowEachOtherWithoutAnEmptyLine) {
  using namespace escpos_teste;
  NotaFiscal& n = Nota(taHomologacao, teNormal);
  n.NFe().Emit.xNome = "RESTAURANTE E PIZZARIA DEMONSTRAÇÃO DO PORTO ALEGRE LTDA";
  for (const Dialeto& d : TodosOsDialetos()) {
    if (d.modelo != ppTexto && d.modelo != ppEscPosEpson && d.modelo != ppEscBematech) continue;
    SCOPED_TRACE(d.nome);
    pos.SetModelo(d.modelo);
    danfe.ImprimirDANFE();
    const std::string bytes = Bytes();
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
    const Decodificado r = Decodificar(bytes, d.gramatica);
    EXPECT_EQ(r.pendente, "") << r.motivo;
    std::vector<std::string> linhas;
    for (std::size_t i = 0, f; i < r.Texto().size(); i = f + 1) {
      f = r.Texto().find('\n', i);
      if (f == std::string::npos) f = r.Texto().size();
      linhas.push_back(r.Texto().substr(i, f - i));
    }
    // The lines that begin and end each wrapped text, and what must follow
    // the first on the next line.
    struct Quebra {
      const char* inicio;
      const char* seguinte;
    };
    for (const Quebra& q : {Quebra{"CNPJ:", "LTDA"}, Quebra{"DANFE NFC-e", "Nota Fiscal"}}) {
      SCOPED_TRACE(q.inicio);
      const auto l = std::find_if(linhas.begin(), linhas.end(),
                                  [&](const std::string& x) { return x.find(q.inicio) != std::string::npos; });
      ASSERT_NE(l, linhas.end()) << r.Texto();
      ASSERT_NE(l + 1, linhas.end());
      const std::string& prox = *(l + 1);
      EXPECT_NE(prox.find_first_not_of(' '), std::string::npos) << r.Texto();
      EXPECT_NE((*l + " " + prox).find(q.seguinte), std::string::npos) << r.Texto();
      // Both centred: as many spaces before the text as after it, give or take one.
      for (const std::string& x : {*l, prox}) {
        const std::size_t antes = x.find_first_not_of(' '), depois = x.size() - 1 - x.find_last_not_of(' ');
        EXPECT_LE(antes > depois ? antes - depois : depois - antes, 2u) << "[" << x << "]";
      }
    }
    // Nothing is cut from a condensed line centred in the condensed columns,
    // and the state registration keeps its label beside its number.
    std::string corrido;
    for (const std::string& l : linhas) {
      const std::size_t a = l.find_first_not_of(' ');
      if (a != std::string::npos) corrido += l.substr(a, l.find_last_not_of(' ') + 1 - a) + " ";
    }
    EXPECT_NE(corrido.find("CNPJ: 12.345.678/0001-95 " + n.NFe().Emit.xNome + " RUA"), std::string::npos)
        << r.Texto();
    EXPECT_NE(corrido.find("SP I.E.: 111.222.333.444 DANFE"), std::string::npos) << r.Texto();
  }
}

TEST_F(DANFCeBobina, WithoutAPrinterNothingIsWrittenAndTheReasonIsGiven) {
  Nota(taHomologacao, teNormal);
  danfe.SetPosPrinter(nullptr);
  try {
    danfe.ImprimirDANFE();
    FAIL() << "printed";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Componente PosPrinter não associado");
  }
  EXPECT_TRUE(Impresso().isEmpty());
}

}  // namespace
