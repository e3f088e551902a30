// The NFC-e receipt printed to PDF from signed notes and read back: its lines
// (pdftotext), its QR code (zbarimg over pdftoppm's page), its paper (pdfinfo);
// the cancellation layout, titles and file names, a print reaching a private
// CUPS queue, and the receipt attached to mails.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "CupsPrivado.h"
#include "PdfTeste.h"
#include "VURuChaveAcesso.h"
#include "VURuPlataforma.h"
#include "SMTPTeste.h"
#include "VURuDFeReportFortes.h"
#include "VURuMail.h"
#include "VURuNFeDANFCeFortes.h"
#include "apoio_nfe.h"

using namespace apoio_nfe;
using namespace pdfteste;

namespace {

Currency M2(double v) { return M(v); }

class DANFCe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("zbarimg").isEmpty())
      GTEST_SKIP() << "poppler-utils and zbar-tools come from scripts/setup";
    Configurar(nfe);
    danfe.MostraPreview = false;
    danfe.Sistema = "Quorvi PDV";
    nfe.SetDANFE(&danfe);
  }
  // A signed NFC-e of three items, authorized, one cash payment.
  NotaFiscal& Nota(int itens = 3) {
    NotaFiscal& n = NovaNota(nfe, 65, itens);
    n.NFe().Ide.dEmi = EncodeDateTime(2024, 1, 15, 12, 30, 0, 0);
    nfe.NotasFiscais().Assinar();
    n.NFe().procNFe.nProt = "135240000012345";
    n.NFe().procNFe.cStat = 100;
    n.NFe().procNFe.dhRecbto = EncodeDateTime(2024, 1, 15, 12, 30, 5, 0);
    return n;
  }
  std::string PDF(TNFe& n) {
    danfe.ImprimirDANFEPDF(&n);
    return danfe.ArquivoPDF();
  }
  PastaPrograma pasta;
  TVURuNFe nfe;
  TVURuNFeDANFCeFortes danfe;
};

}  // namespace

TEST_F(DANFCe, FixtureNotesPrintTheirLinesAndTheirQRCode) {
  struct Caso {
    const char* nome;
    std::function<void(TNFe&, TVURuNFeDANFCeFortes&)> montar;
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
  };
  const std::vector<Caso> casos = {
      {"autorizada", [](TNFe&, TVURuNFeDANFCeFortes&) {},
       {"CNPJ: 12.345.678/0001-95 RESTAURANTE EXEMPLO", "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR",
        "# Cód Descrição Qtd Un Vl Unit. Vl Total", "001 P1 PRATO EXECUTIVO", "1 UN X 25,00 25,00", "QTD. TOTAL DE ITENS 003", "VALOR TOTAL R$ 48,00", "FORMA DE PAGAMENTO Valor Pago",
        "Dinheiro 48,00", "Consulte pela Chave de Acesso em", "CONSUMIDOR NÃO IDENTIFICADO",
        "NFC-e nº 000000123 Série 001 15/01/2024 12:30:00", "Protocolo de Autorização: 135240000012345",
        "Data de Autorização 15/01/2024 12:30:05", "Quorvi PDV"},
       {"HOMOLOGAÇÃO", "CONTINGÊNCIA", "Via", "Troco", "Descontos", "VALOR A PAGAR"}},
      {"homologacao", [](TNFe& n, TVURuNFeDANFCeFortes&) { n.Ide.tpAmb = taHomologacao; },
       {"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO", "SEM VALOR FISCAL"}, {}},
      {"contingencia sem protocolo",
       [](TNFe& n, TVURuNFeDANFCeFortes& d) {
         n.Ide.tpEmis = teOffLine;
         n.procNFe.nProt.clear();
         n.procNFe.cStat = 0;
         d.ViaConsumidor = true;
       },
       {"EMITIDA EM CONTINGÊNCIA", "Pendente de Autorização", "Consumidor"},
       {"Protocolo de Autorização", "NÃO ENVIADA"}},
      {"nao enviada",
       [](TNFe& n, TVURuNFeDANFCeFortes&) {
         n.procNFe.nProt.clear();
         n.procNFe.cStat = 0;
       },
       {"NFC-E NÃO ENVIADA PARA SEFAZ", "Empresa"}, {"Protocolo de Autorização"}},
      {"cancelada", [](TNFe&, TVURuNFeDANFCeFortes& d) { d.Cancelada = true; }, {"NFC-e CANCELADA"}, {}},
      {"resumida", [](TNFe&, TVURuNFeDANFCeFortes& d) { d.ImprimeItens = false; },
       {"QTD. TOTAL DE ITENS 003", "Dinheiro 48,00"}, {"PRATO EXECUTIVO", "Descrição"}},
      {"estrangeiro",
       [](TNFe& n, TVURuNFeDANFCeFortes&) {
         n.Dest.idEstrangeiro = "AB123456";
         n.Dest.xNome = "JOHN SMITH";
       },
       {"CONSUMIDOR Id. Estrangeiro: AB123456", "JOHN SMITH"}, {}},
      {"cpf",
       [](TNFe& n, TVURuNFeDANFCeFortes&) {
         n.Dest.CNPJCPF = "12345678909";
         n.Dest.xNome = "MARIA DA SILVA";
         n.Dest.EnderDest.xLgr = "RUA A";
         n.Dest.EnderDest.nro = "10";
       },
       {"CONSUMIDOR CPF: 123.456.789-09", "MARIA DA SILVA", "RUA A 10"}, {}},
      {"cnpj", [](TNFe& n, TVURuNFeDANFCeFortes&) { n.Dest.CNPJCPF = "11222333000181"; },
       {"CONSUMIDOR CNPJ: 11.222.333/0001-81"}, {}},
      {"descontos e acrescimos",
       [](TNFe& n, TVURuNFeDANFCeFortes&) {
         TProd& a = n.Det.Items(0)->Prod;
         a.vDesc = M2(2);
         TProd& b = n.Det.Items(1)->Prod;
         b.vDesc = M2(1);
         b.vFrete = M2(3);
         TProd& c = n.Det.Items(2)->Prod;
         c.vOutro = M2(0.5);
         n.Total.ICMSTot.vDesc = M2(3);
         n.Total.ICMSTot.vFrete = M2(3);
         n.Total.ICMSTot.vOutro = M2(0.5);
         n.Total.ICMSTot.vNF = M2(48.5);
       },
       {"Desconto -2,00", "Valor Líquido 23,00", "Desconto -1,00", "Frete +3,00", "Valor Líquido 13,00",
        "Acréscimo +0,50", "Valor Líquido 12,50", "Descontos R$ -3,00", "Frete R$ +3,00", "Acréscimos R$ +0,50",
        "VALOR A PAGAR R$ 48,50"},
       {}},
      {"troco da nota", [](TNFe& n, TVURuNFeDANFCeFortes&) { n.pag.vTroco = M2(2); }, {"Troco R$ 2,00"}, {}},
      {"troco do componente", [](TNFe&, TVURuNFeDANFCeFortes& d) { d.vTroco = M2(5); }, {"Troco R$ 5,00"}, {}},
      {"uma linha", [](TNFe&, TVURuNFeDANFCeFortes& d) { d.SetImprimeEmUmaLinha(true); },
       {"001 P1 PRATO EXECU 1 UN X 25,00 25,00"}, {}},
      {"duas linhas", [](TNFe&, TVURuNFeDANFCeFortes& d) { d.SetImprimeEmDuasLinhas(true); },
       {"001 P1 PRATO EXECUTIVO", "1 UN X 25,00 25,00"}, {}},
      {"qr lateral",
       [](TNFe&, TVURuNFeDANFCeFortes& d) {
         d.ImprimeQRCodeLateral = true;
         d.ImprimeLogoLateral = true;
       },
       {"IDENTIFICADO", "NFC-e nº 000000123", "Série 001", "135240000012345"}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    nfe.NotasFiscais().Clear();
    TVURuNFeDANFCeFortes d;
    d.MostraPreview = false;
    d.Sistema = "Quorvi PDV";
    d.SetPathPDF(pasta.Pasta() + "pdf/" + c.nome);
    nfe.SetDANFE(&d);
    NotaFiscal& nota = Nota();
    c.montar(nota.NFe(), d);
    d.ImprimirDANFEPDF(&nota.NFe());
    const QStringList linhas = LinhasPDF(d.ArquivoPDF());
    ASSERT_FALSE(linhas.isEmpty());
    for (const char* t : c.presentes) EXPECT_TRUE(Contem(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join("\n").toStdString();
    for (const char* t : c.ausentes) EXPECT_FALSE(Contem(linhas, QString::fromUtf8(t))) << t;
    EXPECT_EQ(QRDoPDF(d.ArquivoPDF()).toStdString(), nota.NFe().infNFeSupl.qrCode);
    nfe.SetDANFE(&danfe);
  }
}

TEST_F(DANFCe, WithoutAStoredQRCodeTheReceiptRebuildsIt) {
  NotaFiscal& n = Nota(1);
  const std::string assinado = n.NFe().infNFeSupl.qrCode;
  n.NFe().infNFeSupl.qrCode.clear();
  const std::string esperado = nfe.GetURLQRCode(35, taProducao, n.NumID(), "", n.NFe().Ide.dEmi,
                                                n.NFe().Total.ICMSTot.vNF, n.NFe().Total.ICMSTot.vICMS,
                                                n.NFe().signature().DigestValue, 4.0);
  EXPECT_EQ(esperado, assinado);
  EXPECT_EQ(QRDoPDF(PDF(n.NFe())).toStdString(), esperado);
}

TEST_F(DANFCe, CancellationLayoutTitlesNamesAndPaper) {
  NotaFiscal& n = Nota(2);
  n.NFe().InfAdic.infCpl = "MESA 7;GARCOM JOAO";
  n.NFe().Dest.idEstrangeiro = "AB123456";
  n.NFe().Dest.xNome = "JOHN SMITH";
  danfe.ImprimirEVENTOPDF(&n.NFe());
  const std::string chave = n.NumID();
  EXPECT_EQ(danfe.TituloUltimaImpressao(), chave + "-cancelado-nfe.xml");
  EXPECT_EQ(danfe.ArquivoPDF(), pasta.Pasta() + "pdf/" + chave + "-cancelado-nfe.pdf");
  const QStringList linhas = LinhasPDF(danfe.ArquivoPDF());
  for (const char* t : {"CANTINA EXEMPLO", "CNPJ:12345678000195 IE:111.222.333.444", "DANFE NFC-e - Documento Auxiliar",
                        "da Nota Fiscal Eletrônica para Consumidor", "DOCUMENTO CANCELADO",
                        "AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", "MESA 7", "GARCOM JOAO",
                        "CONSUMIDOR ID Estrangeiro: AB123456 JOHN SMITH", "Número 000000123 - Série 001",
                        "Emissão 15/01/2024 12:30:00 - Via Estabelecimento", "CHAVE DE ACESSO",
                        "Consulta via leitor de QR Code", "Protocolo de Autorização: 135240000012345 15/01/2024 12:30:05"})
    EXPECT_TRUE(Contem(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join("\n").toStdString();
  EXPECT_TRUE(Contem(linhas, QString::fromStdString(SepararChaveEmBlocos(chave))));
  EXPECT_EQ(QRDoPDF(danfe.ArquivoPDF()).toStdString(), n.NFe().infNFeSupl.qrCode);

  // Sale title and name; a document name of the caller's wins.
  danfe.ImprimirDANFEPDF(&n.NFe());
  EXPECT_EQ(danfe.ArquivoPDF(), pasta.Pasta() + "pdf/" + chave + "-nfe.pdf");
  danfe.SetNomeDocumento("cupom-42");
  danfe.ImprimirDANFEPDF(&n.NFe());
  EXPECT_EQ(danfe.TituloUltimaImpressao(), "cupom-42.pdf");
  EXPECT_EQ(danfe.ArquivoPDF(), pasta.Pasta() + "pdf/cupom-42.pdf");

  // Paper: 302 px is 80 mm, 220 px is 58 mm; a continuous form is one page.
  for (const auto& [largura, mm] : {std::pair{302, 80}, {220, 58}}) {
    danfe.LarguraBobina = largura;
    danfe.ImprimirDANFEPDF(&n.NFe());
    const QString info = Ferramenta("pdfinfo", {QString::fromStdString(danfe.ArquivoPDF())});
    const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x)").match(info);
    ASSERT_TRUE(m.hasMatch()) << info.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble() * 25.4 / 72, mm, 0.5);  // pdfinfo rounds to whole points
  }
  for (int i = 0; i < 60; ++i) AdicionarItem(n.NFe(), "ITEM LONGO " + std::to_string(i), 1);
  danfe.LarguraBobina = 302;
  danfe.ImprimirDANFEPDF(&n.NFe());
  EXPECT_TRUE(Ferramenta("pdfinfo", {QString::fromStdString(danfe.ArquivoPDF())}).contains(QRegularExpression(R"(Pages:\s+[2-9])")));
  danfe.FormularioContinuo = true;
  danfe.ImprimirDANFEPDF(&n.NFe());
  EXPECT_TRUE(Ferramenta("pdfinfo", {QString::fromStdString(danfe.ArquivoPDF())}).contains(QRegularExpression(R"(Pages:\s+1\n)")));
}

TEST_F(DANFCe, NoteSelectionAndTheVoidingPrints) {
  TVURuNFeDANFCeFortes solto;
  EXPECT_EQ(MensagemDe([&] { solto.ImprimirDANFEPDF(); }), "Componente VURuNFe não atribuído");
  EXPECT_EQ(MensagemDe([&] { solto.ImprimirINUTILIZACAO(); }),
            "ImprimirINUTILIZACAO não implementado em: TVURuNFeDANFCeFortes");
  EXPECT_NE(MensagemDe([&] { danfe.ImprimirDANFEPDF(); }), "");  // linked, but no note
  NotaFiscal& n = Nota(1);
  danfe.ImprimirDANFEPDF();  // the first note of the component
  EXPECT_EQ(danfe.ArquivoPDF(), pasta.Pasta() + "pdf/" + n.NumID() + "-nfe.pdf");
  // A folder that cannot be made: the message, and the last PDF kept.
  const std::string antes = danfe.ArquivoPDF();
  std::ofstream(pasta.Pasta() + "arquivo") << "x";
  danfe.SetPathPDF(pasta.Pasta() + "arquivo/sub");
  EXPECT_EQ(MensagemDe([&] { danfe.ImprimirDANFEPDF(); }),
            "Erro ao gerar PDF. Diretório: " + pasta.Pasta() + "arquivo/sub não pode ser criado");
  EXPECT_EQ(danfe.ArquivoPDF(), antes);
}

namespace {
class DANFCeCups : public TCupsPrivado {};
}  // namespace

TEST_F(DANFCeCups, AReceiptReachesThePrivateQueue) {
  PastaPrograma pasta;
  TVURuNFe nfe;
  Configurar(nfe);
  TVURuNFeDANFCeFortes danfe;
  danfe.MostraPreview = false;
  nfe.SetDANFE(&danfe);
  NotaFiscal& n = NovaNota(nfe, 65, 2);
  nfe.NotasFiscais().Assinar();
  NovaFila("Caixa");
  danfe.Impressora = "Caixa";
  n.Imprimir();
  const std::string job = Saida("Caixa", 2000);
  ASSERT_GE(job.size(), 2000u);
  EXPECT_EQ(job.substr(0, 4), "%PDF");
}

TEST_F(DANFCe, MailsCarryTheReceiptsPDF) {
  teste_smtp::Servidor s("plain", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  TVURuMail mail;
  mail.SetHost(s.Host());
  mail.SetPort(std::to_string(s.Porta()));
  mail.SetUsername("caixa@restaurante.test");
  mail.SetPassword("segredo");
  mail.From = "caixa@restaurante.test";
  mail.TimeOut = 10000;
  nfe.SetMAIL(&mail);
  NotaFiscal& n = Nota(1);
  n.EnviarEmail("cliente@casa.test", "Sua NFC-e", nullptr, true);
  nfe.EnviarEmailEvento("cliente@casa.test", "Cancelamento");
  const auto recebidas = s.Recebidas();
  ASSERT_EQ(recebidas.size(), 2u);
  EXPECT_NE(recebidas[0].dados.find("filename=\"" + n.NumID() + "-nfe.pdf\""), std::string::npos);
  EXPECT_NE(recebidas[1].dados.find("filename=\"" + n.NumID() + "-cancelado-nfe.pdf\""), std::string::npos);
  nfe.SetMAIL(nullptr);
}
