// The NFC-e of a closed sale on PostgreSQL against the local tax authority:
// closed, authorised, archived, printed and written back; issued off line after
// a time-out, or left pending and sent again with the same key; duplicates of
// its own send and of another note; a printer that fails after the
// authorisation; a write-back that fails; a station gone between the answer and
// the write-back; a company of regime 2.
#include <QDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "EnvioPelaFachada.h"
#include "PdfTeste.h"
#include "VURuChaveAcesso.h"
#include "VURuNotasFiscais.h"
#include "VendaNFCe.h"

using namespace vendanfce;

void PrintTo(const QString& s, std::ostream* os);

namespace {

int RodaComando(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

TEST_F(VendaNFCeImpressa, AClosedSaleBecomesAnAuthorisedArchivedAndPrintedNFCe) {
  imprimir = true;
  GravaConfigInteiro("edNFCeNumeroVias", 1);
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000001")}};
  };
  const TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  ASSERT_TRUE(r.documento_emitido);
  EXPECT_TRUE(r.fiscal.gravado);

  // What the authority got: one sound request, valid against the schema.
  const auto reqs = aut->Requisicoes(teste::kAutorizacao);
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(aut->Verificar(reqs[0], teste::kAutorizacao), "");
  EXPECT_EQ(ChavesEnviadas(), std::vector<std::string>{chave});

  // Archived by month under its key, as the authority's processed note.
  const QString mes = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
  const QStringList arquivos = Arquivos(QString::fromStdString(chave) + QStringLiteral("-nfe.xml"));
  ASSERT_EQ(arquivos, QStringList{QStringLiteral("NFCeVenda/") + mes + QLatin1Char('/') +
                                  QString::fromStdString(chave) + QStringLiteral("-nfe.xml")});
  const std::string arquivo = pasta + "NFCe/" + arquivos[0].toStdString();
  EXPECT_EQ(RodaComando("xmllint --noout --schema '" + std::string(QUORVI_SCHEMAS_NFE) + "/procNFe_v4.00.xsd' '" +
                  arquivo + "'"),
            0);
  EXPECT_EQ(RodaComando("xmlsec1 --verify --trusted-pem '" + estacao_nfce::AC().CA() +
                  "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" + arquivo + "'"),
            0);

  // Printed on the station's roll, and as PDF with its QR code.
  EXPECT_EQ(Saida("Caixa", 4000).substr(0, 4), "%PDF");
  TNFCe n;
  ASSERT_TRUE(n.NotasFiscais().LoadFromFile(arquivo));
  NotaFiscal& nota = n.NotasFiscais().Items(0);
  n.DANFCe().MostraPreview = false;
  n.DANFCe().SetPathPDF(pasta + "pdf/");
  n.DANFCe().ImprimirDANFEPDF(&nota.NFe());
  EXPECT_EQ(pdfteste::QRDoPDF(n.DANFCe().ArquivoPDF()).toStdString(), nota.NFe().infNFeSupl.qrCode);
  EXPECT_EQ(nota.NFe().procNFe.nProt, "135240000000001");

  // The sale: number, series, key, time, the authorised state, the document's
  // record with its protocol, and the taxes of each line.
  EXPECT_EQ((Um("select tipofiscal || ' ' || numero_cupom || ' ' || ven_036 || ' ' || ven_038 || ' ' ||"
               " nfce_contingencia || nfce_contingencia_enviada || ' ' || pdv_codigo || ' ' || crt_codigo"
               " || ' ' || sit_001 || ' ' || (ven_037 is not null) from venda where ven_001 = 10")).toStdString(), (QStringLiteral("NFCE 1 1 ") + QString::fromStdString(chave) + QStringLiteral(" falsefalse 1 2 1 true")).toStdString());
  EXPECT_EQ((Um("select protocolo || ' ' || numero_cupom || ' ' || ven_038 from venda_documento_fiscal"
               " where id_venda = 10")).toStdString(), (QStringLiteral("135240000000001 1 ") + QString::fromStdString(chave)).toStdString());
  EXPECT_EQ((Um("select string_agg(ite_001 || ':' || cst_consumidor || '/' || icms_perc || '/' || icms_valor || '/'"
               " || pis_valor || '/' || cofins_valor || '/' || redbasecalcicms || '/' || redbasecalcst, ' '"
               " order by ite_001) from vendaitem where ven_001 = 10 and sit_001 = 4")).toStdString(), (QStringLiteral("1:20/18.0000/12.00/1.65/7.60/33.3300/10.0000 2:0/18.0000/7.20/0.66/3.04/0.0000/0.0000")).toStdString());
  EXPECT_EQ((Um("select ven_satstatus from encerravenda where ven_001 = 10")).toStdString(), (QStringLiteral("23")).toStdString());
  EXPECT_EQ(GerarNFCe().NumeroReservado(QStringLiteral("1")), 0);
  // Nothing changed the sale between its reading and its marking: one update
  // marked it, without the locked look-up that tells a refusal apart.
  EXPECT_EQ(Um("select count(*) from pg_prepared_statements where statement like"
               " '%coalesce(numero_cupom, 0) from venda where%for update'").toStdString(),
            "0");

  // The amounts as sent: the 5.00 service less 3.00 off goes as 2.00 spread
  // over the lines; the card and the cash as the closing wrote them.
  const std::string& xml = reqs[0].corpo;
  for (const char* s : {"<vBC>66.67</vBC>", "<vICMS>12.00</vICMS>", "<vICMS>7.20</vICMS>", "<vOutro>1.43</vOutro>",
                        "<vOutro>0.57</vOutro>", "<vNF>142.00</vNF>", "<tPag>01</tPag><vPag>100.00</vPag>",
                        "<tPag>03</tPag><vPag>42.00</vPag>", "Federal R$ 14,00 ;Estadual R$ 25,20 ;Municipal R$ 0,00"})
    EXPECT_NE(xml.find(s), std::string::npos) << s;
}

TEST_F(VendaNFCe, ATimeOutWithTheSettingIssuesOffLine) {
  GravaConfigLogico("CKNFCESUGERIRCONTINGENCIA", true);
  tempoMs = kTempoSemResposta;
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 100, "Autorizado o uso da NF-e", kRetida)}};
  };
  const TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  const QString key = Um("select ven_038 from venda where ven_001 = 10");
  ASSERT_EQ(key.size(), 44);
  EXPECT_EQ(key.mid(34, 1), QStringLiteral("9"));  // tpEmis: off line
  // The authority may hold the note that timed out (number 1): it is kept in
  // doubt, and the off-line note has a number of its own.
  EXPECT_EQ((Um("select tipofiscal || ' ' || numero_cupom || ' ' || nfce_contingencia || nfce_contingencia_enviada"
               " from venda where ven_001 = 10")).toStdString(), (QStringLiteral("NFCE 2 truefalse")).toStdString());
  EXPECT_EQ(Um("select chave || ' ' || numero || ' ' || situacao || ' ' || (xml like '%<Signature%')"
               " from nfce_chave_incerta where id_venda = 10")
                .toStdString(),
            chave + " 1 INCERTA true");
  EXPECT_EQ(GerarNFCe().NumeroReservado(QStringLiteral("1")), 0);
  const QStringList arquivos = Arquivos(key + QStringLiteral("-nfe.xml"));
  ASSERT_EQ(arquivos.size(), 1);
  EXPECT_TRUE(arquivos[0].startsWith(QStringLiteral("NFCeContingencia/"))) << arquivos[0].toStdString();
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
}

TEST_F(VendaNFCe, ATimeOutWithoutTheSettingLeavesTheSalePendingAndTheSameNoteIsAskedFor) {
  tempoMs = kTempoSemResposta;
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 100, "Autorizado o uso da NF-e", kRetida),
                                          AutorizadaQualquer("135240000000008"),
                                          Rejeitada(c, 204, "Rejeição: Duplicidade de NF-e")},
                                         {},
                                         {Consultada(c, "135240000000007")}};
  };
  CriaVendaNFCe(tdb, 11);
  TResultadoEncerramento r;
  try {
    r = Fechar();
    ADD_FAILURE() << "closed: " << r.recusa.toStdString();
  } catch (const std::exception& e) {
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("ficou pendente")), -1) << e.what();
  }
  ASSERT_EQ(ChavesEnviadas(), std::vector<std::string>{chave});
  tempoMs = kTempoUsual;
  // Claimed and pending: its number and code kept, the closing rows with it.
  EXPECT_EQ((Um("select tipofiscal || ' ' || numero_cupom || ' ' || nfce_contingencia || nfce_contingencia_enviada"
               " || ' ' || sit_001 || ' ' || length(ven_038) from venda where ven_001 = 10")).toStdString(), (QStringLiteral("NFCE 1 falsetrue 0 ") + QString::number(QString::number(std::stoi(chave.substr(35, 8))).size())).toStdString());
  EXPECT_EQ((Um("select count(*) from encerramento_reserva where id_venda = 10")).toStdString(), (QStringLiteral("1")).toStdString());
  // The number stays reserved for it, and is never given to another sale.
  EXPECT_EQ(GerarNFCe().NumeroReservado(QStringLiteral("1")), 1);
  ASSERT_TRUE(Fechar(11).encerrada);
  EXPECT_EQ(Um("select numero_cupom from venda where ven_001 = 11").toStdString(), "2");

  // The next confirmation asks for the same note's key before anything is
  // sent: the authority had it, and the query gives its protocol.
  r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  const std::vector<std::string> chaves = ChavesEnviadas();
  ASSERT_EQ(chaves.size(), 2u);
  EXPECT_EQ(chaves[0], chave);
  EXPECT_NE(chaves[1], chave);
  EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
  EXPECT_EQ((Um("select ven_038 || ' ' || nfce_contingencia || nfce_contingencia_enviada || ' ' || sit_001"
               " from venda where ven_001 = 10")).toStdString(), (QString::fromStdString(chave) + QStringLiteral(" falsefalse 1")).toStdString());
  EXPECT_EQ((Um("select protocolo from venda_documento_fiscal where id_venda = 10")).toStdString(), (QStringLiteral("135240000000007")).toStdString());
  EXPECT_EQ((Um("select count(*) from encerravenda where ven_001 = 10")).toStdString(), (QStringLiteral("1")).toStdString());
}

TEST_F(VendaNFCe, DuplicatesOfItsOwnSendAndOfAnotherNote) {
  // Its own: the authority had the note (a lost answer) and the query gives it.
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 204, "Rejeição: Duplicidade de NF-e")},
                                         {},
                                         {Consultada(c, "135240000000011")}};
  };
  TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ((Um("select protocolo from venda_documento_fiscal where id_venda = 10")).toStdString(), (QStringLiteral("135240000000011")).toStdString());

  // Another note holds the number at the authority (a different key): the sale
  // is refused as a duplicate, the reserve goes and the next try takes a new
  // number.
  CriaVendaNFCe(tdb, 11);
  aut.reset();
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{
        {Rejeitada(c, 539, "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso")},
        {},
        {teste::AutoridadeNFe::Responder(
            teste::kConsulta, teste::RetConsSitNFe(217, "Rejeição: NF-e não consta na base de dados da SEFAZ", c))}};
  };
  r = Fechar(11);
  EXPECT_FALSE(r.encerrada);
  EXPECT_TRUE(r.fiscal.duplicidade);
  EXPECT_EQ(r.recusa, QStringLiteral("NFC-e em Duplicidade!\r\n Favor tentar novamente."));
  EXPECT_EQ((Um("select coalesce(tipofiscal, 'null') || ' ' || coalesce(ven_038, 'null') || ' ' || sit_001"
               " from venda where ven_001 = 11")).toStdString(), (QStringLiteral("null null 0")).toStdString());
  EXPECT_EQ((Um("select count(*) from encerravenda where ven_001 = 11")).toStdString(), (QStringLiteral("0")).toStdString());
  EXPECT_EQ(GerarNFCe().NumeroReservado(QStringLiteral("1")), 0);

  aut.reset();
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000013")}}; };
  r = Fechar(11);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ((Um("select numero_cupom from venda where ven_001 = 11")).toStdString(), (QStringLiteral("3")).toStdString());
}

// A duplicate under another key names that key: it is asked about before any
// other number is drawn. Authorised, the number is that note's (the cashier
// learns its key, the sale is back to no document, the next try draws anew);
// unanswered, the sale keeps its note under way and no number is drawn.
TEST_F(VendaNFCe, ADuplicateUnderAnotherKeyAsksAboutThatKeyBeforeAnotherNumberIsDrawn) {
  const std::string outra = MontarChaveAcesso(35, cnpj, 1, 45000.0, 1, 1, 12345678, 65);
  emissor.OnCriar = [this](GerarNFCe& g) {
    g.OnPreparar = [this](AutorizarNFCe& b) { Apontar(b); };
    g.OnPrepararNFCe = [this](TNFCe& n) { ApontaServicos(n, aut->GravarTabelaServicos(pasta), tempoMs); };
  };
  struct Caso {
    const char* nome;
    int venda;
    nlohmann::json consulta;
    const char* texto;
    const char* situacao;  // the sale's document and whether its claim stays
    int reserva;
  };
  const Caso casos[] = {
      {"autorizada", 10, Consultada(outra, "135240000000111"),
       "já tem a NFC-e de chave %1, autorizada pela SEFAZ (protocolo 135240000000111)", "- 0", 0},
      {"sem resposta", 11, teste::AutoridadeNFe::Responder(teste::kConsulta, teste::RetConsSitNFe(999, outra)),
       "já tem a NFC-e de chave %1, que não pôde ser consultada", "NFCE 1", 2},
  };
  CriaVendaNFCe(tdb, 11);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    DeixaAutoridade();
    const nlohmann::json consulta = c.consulta;
    roteiro = [&outra, consulta](const std::string& k) {
      return teste::AutoridadeNFe::Roteiro{
          {Rejeitada(k, 539, "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso [chNFe:" + outra + "]")},
          {},
          {consulta}};
    };
    QString recusa;
    try {
      const TResultadoEncerramento r = Fechar(c.venda);
      EXPECT_FALSE(r.encerrada);
      recusa = r.recusa;
    } catch (const std::exception& e) {
      recusa = QString::fromUtf8(e.what());
    }
    EXPECT_NE(recusa.indexOf(QString::fromUtf8(c.texto).arg(QString::fromStdString(outra))), -1)
        << recusa.toStdString();
    // The other key was asked about, once, and nothing else was sent.
    ASSERT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
    EXPECT_NE(aut->Requisicoes(teste::kConsulta)[0].corpo.find("<chNFe>" + outra + "</chNFe>"), std::string::npos);
    EXPECT_EQ(aut->Recebidas(teste::kAutorizacao), 1u);
    EXPECT_EQ(Um(QStringLiteral("select coalesce(tipofiscal, '-') || ' ' || (select count(*) from encerramento_reserva"
                                " where id_venda = %1) from venda where ven_001 = %1")
                     .arg(c.venda))
                  .toStdString(),
              c.situacao);
    EXPECT_EQ(GerarNFCe().NumeroReservado(QStringLiteral("1")), c.reserva);
  }
  // No number was drawn while the other key's fate was unknown.
  EXPECT_EQ(Um("select numero_nfce from empresas where emp_001 = 1").toStdString(), "2");
}

TEST_F(VendaNFCe, ANumberAnotherSaleHoldsIsNeverDrawn) {
  // The counter was set behind the notes: number 1 is another sale's.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001, tipofiscal, ven_036, numero_cupom, ven_038)"
           " values (30, 1, 'B', 1, 'NFCE', '1', 1, '35000000000000000000000000000000000000000001')");
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000021")}}; };
  const TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ((Um("select numero_cupom from venda where ven_001 = 10")).toStdString(), (QStringLiteral("2")).toStdString());
}

TEST_F(VendaNFCeImpressa, APrinterThatFailsAfterTheAuthorisationLeavesTheSaleIssued) {
  imprimir = true;
  GravaConfigTexto("CAMIMPCAIXA", "FilaQueNaoExiste");
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000031")}}; };
  const TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_NE(r.fiscal.mensagem.indexOf(QStringLiteral("não foi impressa")), -1) << r.fiscal.mensagem.toStdString();
  // What the closing windows tell the cashier: the receipt, and where to print it again.
  EXPECT_FALSE(r.fiscal.impresso);
  EXPECT_NE(AvisoDocumentoEmitido(r.fiscal).indexOf(QStringLiteral("Reimprima-o em Consulta de vendas Fiscais")), -1)
      << AvisoDocumentoEmitido(r.fiscal).toStdString();
  EXPECT_EQ((Um("select ven_038 || ' ' || nfce_contingencia || nfce_contingencia_enviada from venda where ven_001 = 10")).toStdString(), (QString::fromStdString(chave) + QStringLiteral(" falsefalse")).toStdString());
  EXPECT_EQ((Um("select protocolo from venda_documento_fiscal where id_venda = 10")).toStdString(), (QStringLiteral("135240000000031")).toStdString());
}

TEST_F(VendaNFCe, AnArchiveThatRefusesTheAuthorisedNoteLeavesItIssuedOnceAndTellsTheFailure) {
  // The authority takes its time; meanwhile the month's folder of the sales'
  // notes, where the signed note went, gives way to a file: the processed note
  // cannot be filed once the answer (100) came.
  const QString mes = QString::fromStdString(pasta) + QStringLiteral("NFCe/NFCeVenda/") +
                      QDate::currentDate().toString(QStringLiteral("yyyyMM"));
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{teste::AutoridadeNFe::Responder(
        teste::kAutorizacao, teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(c, "", "135240000000061")),
        1.5)}};
  };
  std::atomic<bool> trocada{false};
  std::thread troca([&] {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (QDir(mes).entryList({QStringLiteral("*-nfe.xml")}, QDir::Files).isEmpty()) {
      if (std::chrono::steady_clock::now() > limite) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QDir().rename(mes, mes + QStringLiteral(".assinada"));
    QFile f(mes);
    trocada = f.open(QIODevice::WriteOnly);
  });
  const TResultadoEncerramento r = Fechar();
  troca.join();
  ASSERT_TRUE(trocada);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_TRUE(r.documento_emitido);
  EXPECT_FALSE(r.fiscal.erroArquivo.isEmpty()) << r.fiscal.mensagem.toStdString();
  EXPECT_NE(AvisoDocumentoEmitido(r.fiscal).indexOf(QStringLiteral("arquivo não foi gravado")), -1)
      << AvisoDocumentoEmitido(r.fiscal).toStdString();
  // One note, recorded with its protocol; the sale closed; its number never
  // goes to another note.
  EXPECT_EQ(ChavesEnviadas(), std::vector<std::string>{chave});
  EXPECT_EQ(Um("select coalesce(v.ven_038, '-') || ' ' || v.nfce_contingencia || v.nfce_contingencia_enviada || ' '"
               " || v.sit_001 || ' ' || coalesce(d.protocolo, '-') from venda v left join venda_documento_fiscal d"
               " on d.id_venda = v.ven_001 where v.ven_001 = 10")
                .toStdString(),
            chave + " falsefalse 1 135240000000061");
  EXPECT_EQ(GerarNFCe().NumeroReservado(QStringLiteral("1")), 0);
  CriaVendaNFCe(tdb, 11);
  roteiro = nullptr;
  aut.reset();
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000062")}}; };
  QFile::remove(mes);
  ASSERT_TRUE(Fechar(11).encerrada);
  EXPECT_EQ(Um("select numero_cupom from venda where ven_001 = 11").toStdString(), "2");
}

TEST_F(VendaNFCe, ASaleMarkedWithAnotherNoteAfterItWasReadIsNeverMarkedOver) {
  // Another station marks the sale with its own note while this one draws its
  // number (the company counter's update, committed on its own, in between).
  tdb.Exec("create function outra_marca() returns trigger language plpgsql as $$ begin"
           " update venda set tipofiscal = 'NFCE', numero_cupom = 77, ven_038 = '12345678',"
           " nfce_contingencia_enviada = true where ven_001 = 10; return new; end $$;"
           "create trigger outra_marca after update of numero_nfce on empresas for each row"
           " execute function outra_marca();");
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000071")}}; };
  try {
    Fechar();
    ADD_FAILURE() << "closed";
  } catch (const std::exception& e) {
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("marcada com outra NFC-e (número 77)")), -1)
        << e.what();
  }
  // The other station's note keeps its number and code; nothing was sent.
  EXPECT_EQ(Um("select numero_cupom || ' ' || ven_038 from venda where ven_001 = 10").toStdString(), "77 12345678");
  EXPECT_TRUE(!aut || aut->Requisicoes(teste::kAutorizacao).empty());
}

TEST_F(VendaNFCe, AFailedWriteBackIsToldApartAndTheClosingStandsOnTheRecord) {
  // The per-line taxes cannot be written.
  tdb.Exec("create function falha_item() returns trigger language plpgsql as $$ begin"
           " if new.icms_valor is distinct from old.icms_valor then raise exception 'falha injetada'; end if;"
           " return new; end $$;"
           "create trigger falha_item before update on vendaitem for each row execute function falha_item();");
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000041")}}; };
  const TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_TRUE(r.documento_emitido);
  EXPECT_FALSE(r.fiscal.gravado);
  EXPECT_EQ(r.fiscal.mensagem.indexOf(QStringLiteral("falha injetada")), -1);
  // The note stands: number, key and protocol from the closing's record.
  EXPECT_EQ((Um("select v.ven_038 || ' ' || d.protocolo from venda v join venda_documento_fiscal d"
               " on d.id_venda = v.ven_001 where v.ven_001 = 10")).toStdString(), (QString::fromStdString(chave) + QStringLiteral(" 135240000000041")).toStdString());
  EXPECT_EQ((Um("select coalesce(icms_valor::text, 'null') from vendaitem where ven_001 = 10 and ite_001 = 1")).toStdString(), (QStringLiteral("null")).toStdString());

  // Mended at the next start, from the record and the sale's rows: nothing sent.
  tdb.Exec("drop trigger falha_item on vendaitem");
  EXPECT_EQ(emissor.RegravaPendentes(1), 1);
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
  EXPECT_EQ(Um("select string_agg(icms_valor::text, ' ' order by ite_001) from vendaitem where ven_001 = 10"
               " and sit_001 = 4").toStdString(),
            "12.00 7.20");
  EXPECT_EQ(Um("select v.ven_038 || ' ' || v.nfce_contingencia || v.nfce_contingencia_enviada || ' ' ||"
               " e.ven_satstatus from venda v join encerravenda e on e.ven_001 = v.ven_001 where v.ven_001 = 10")
                .toStdString(),
            chave + " falsefalse 23");
  EXPECT_EQ(emissor.RegravaPendentes(1), 0);
}

TEST_F(VendaNFCe, AStationGoneBetweenTheAnswerAndTheWriteBackIsSettledByTheAuthoritysCopy) {
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{
        {Autorizada(c, "135240000000051"), Rejeitada(c, 204, "Rejeição: Duplicidade de NF-e")},
        {},
        {Consultada(c, "135240000000051")}};
  };
  // The answer came; the station stops dead before it writes anything.
  aoPreparar = [](AutorizarNFCe& b) { b.OnEmitida = [](TAcaoEvNFCe) { throw EAbort(); }; };
  EXPECT_THROW(Fechar(), EAbort);
  EXPECT_EQ((Um("select nfce_contingencia || '' || nfce_contingencia_enviada || ' ' || sit_001 from venda"
               " where ven_001 = 10")).toStdString(), (QStringLiteral("falsetrue 0")).toStdString());
  aoPreparar = nullptr;
  const TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(ChavesEnviadas(), (std::vector<std::string>{chave, chave}));
  EXPECT_EQ((Um("select v.ven_038 || ' ' || d.protocolo from venda v join venda_documento_fiscal d"
               " on d.id_venda = v.ven_001 where v.ven_001 = 10")).toStdString(), (QString::fromStdString(chave) + QStringLiteral(" 135240000000051")).toStdString());
}

TEST_F(VendaNFCe, ACompanyOfRegime2IssuesWithTheCST) {
  tdb.Exec("update empresas set crt_codigo = 2 where emp_001 = 1");
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000061")}}; };
  const TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  const std::string& xml = aut->Requisicoes(teste::kAutorizacao).at(0).corpo;
  EXPECT_NE(xml.find("<CRT>2</CRT>"), std::string::npos);
  EXPECT_NE(xml.find("<CST>20</CST>"), std::string::npos);
  EXPECT_EQ(xml.find("<CSOSN>"), std::string::npos);
  EXPECT_EQ((Um("select crt_codigo from venda where ven_001 = 10")).toStdString(), (QStringLiteral("1")).toStdString());
}

// An authorisation that states another digest than the note's, or none, does
// not say it authorised this note: the sale is not taken as issued (left
// without a document, as after a rejection), the same way for both, and the
// cashier is told why.
// An authorisation of the key that does not confirm the note sent (another
// digest, or none) settles nothing: the authority may hold a note of that key,
// so the sale keeps it under way with its claim, and the cashier is told the key.
TEST_F(VendaNFCe, AnAuthorisationWithoutTheNotesDigestKeepsTheNoteInDoubtAndNamesItsKey) {
  const std::string outro = "kYh0VqBwDJHXyWQ0n+7kG3RHzCk=";
  CriaVendaNFCe(tdb, 11);
  std::vector<std::string> estados;
  int venda = 10;
  for (const std::string* digVal : {&outro, &teste::kSemDigVal}) {
    SCOPED_TRACE(*digVal);
    DeixaAutoridade();
    roteiro = [digVal](const std::string& c) {
      return teste::AutoridadeNFe::Roteiro{{teste::AutoridadeNFe::Responder(
          teste::kAutorizacao,
          teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(c, *digVal, "135240000000071")))}};
    };
    QString recusa;
    try {
      const TResultadoEncerramento r = Fechar(venda);
      EXPECT_FALSE(r.encerrada);
      EXPECT_FALSE(r.documento_emitido);
      recusa = r.recusa;
    } catch (const std::exception& e) {
      recusa = QString::fromUtf8(e.what());
    }
    EXPECT_NE(recusa.indexOf(QString::fromStdString(*digVal == outro ? "DigestValue do documento " + chave
                                                                     : "Protocolo de autorização do documento " +
                                                                           chave + " sem DigestValue")),
              -1)
        << recusa.toStdString();
    EXPECT_NE(recusa.indexOf(QStringLiteral("não confirmou a NFC-e")), -1) << recusa.toStdString();
    estados.push_back(Um(QStringLiteral(
                             "select tipofiscal || ' ' || nfce_contingencia || nfce_contingencia_enviada || ' ' ||"
                             " sit_001 || ' ' || (select count(*) from venda_documento_fiscal where id_venda = %1)"
                             " || ' ' || (select count(*) from encerramento_reserva where id_venda = %1)"
                             " || ' ' || (nfce_xml is not null)"
                             " from venda where ven_001 = %1")
                             .arg(venda))
                          .toStdString());
    EXPECT_EQ(ChavesEnviadas().size(), 1u);
    ++venda;
  }
  EXPECT_EQ(estados, std::vector<std::string>(2, "NFCE falsetrue 0 0 1 true"));
}

TEST_F(VendaNFCe, ARejectionRemovesTheClosingAndLeavesTheSaleWithoutADocument) {
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{Rejeitada(c, 778, "Rejeição: Informado NCM inexistente")}};
  };
  const TResultadoEncerramento r = Fechar();
  EXPECT_FALSE(r.encerrada);
  EXPECT_NE(r.recusa.indexOf(QStringLiteral("NCM inexistente")), -1) << r.recusa.toStdString();
  EXPECT_EQ((Um("select coalesce(tipofiscal, 'null') || ' ' || coalesce(ven_038, 'null') || ' ' ||"
               " nfce_contingencia || nfce_contingencia_enviada || ' ' || sit_001 from venda where ven_001 = 10")).toStdString(), (QStringLiteral("null null falsefalse 0")).toStdString());
  EXPECT_EQ((Um("select count(*) from encerravenda where ven_001 = 10")).toStdString(), (QStringLiteral("0")).toStdString());
  EXPECT_EQ((Um("select count(*) from encerramento_reserva")).toStdString(), (QStringLiteral("0")).toStdString());
  // The reserve stays for the next issue.
  EXPECT_EQ(GerarNFCe().NumeroReservado(QStringLiteral("1")), 1);
}

// The drawn number's reserve is on disk before the note goes out, and a
// reserve that cannot be written stops the issue before anything is sent, the
// sale left without a document.
TEST_F(VendaNFCe, TheDrawnNumbersReserveIsOnDiskBeforeTheNoteGoesOut) {
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000001")}}; };
  QByteArray reservaNoEnvio;
  aoPreparar = [&](AutorizarNFCe& b) {
    TNFCe& n = b.FVURuNFe();
    n.OnTransmit = [&n, &reservaNoEnvio](const std::string& dados, const std::string& url, const std::string& acao,
                                         const std::string& tipo, std::string& resposta, int& http, int& interno) {
      QFile f(GerarNFCe::ArquivoReserva());
      if (f.open(QIODevice::ReadOnly)) reservaNoEnvio = f.readAll();
      EnviaPelaFachada(n, dados, url, acao, tipo, resposta, http, interno);
    };
  };
  const TResultadoEncerramento r = Fechar();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(reservaNoEnvio, QByteArray("[SERIE1]\r\nNUMERO=1\r\n"));
  EXPECT_EQ(GerarNFCe().NumeroReservado(QStringLiteral("1")), 0);
}

TEST_F(VendaNFCe, AReserveThatCannotBeWrittenStopsTheNoteBeforeItGoesOut) {
  // The reserve's name taken by a folder: the rename over it fails.
  ASSERT_TRUE(QDir().mkpath(GerarNFCe::ArquivoReserva() + QStringLiteral("/ocupado")));
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000001")}}; };
  const TResultadoEncerramento r = Fechar();
  EXPECT_FALSE(r.encerrada);
  EXPECT_NE(r.recusa.indexOf(QStringLiteral("quorvi.ini")), -1) << r.recusa.toStdString();
  // Nothing reached the authority (it is not even started before a note is built).
  EXPECT_EQ(aut ? aut->Requisicoes(teste::kAutorizacao).size() : 0u, 0u);
  EXPECT_EQ(Um("select coalesce(tipofiscal, 'null') || ' ' || coalesce(ven_038, 'null') || ' ' || sit_001"
               " from venda where ven_001 = 10")
                .toStdString(),
            "null null 0");
}

}  // namespace
