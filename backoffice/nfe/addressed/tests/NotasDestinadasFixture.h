/*
 * Prepares a temporary program folder and a configured company before each test, and builds the
 * replies the local authority gives. Doc packs an XML, ResNFe and ProcEvento produce typical ones
 * through it, and Dist wraps them in a reply. Distribuicao turns such replies into a script for
 * Autoridade, which starts the server and points the module at it. A test must therefore call one
 * of these two before the module goes to the network or NSUsPedidos reads the requests, since the
 * server doesn't exist until then.
 */
#pragma once
// The import window's company (made São Paulo's, CNPJ 12.345.678/0001-95, the
// test certificate's), a station set up for NF-e with that certificate, the
// official schemas beside the program and the test authority's roots; the
// local tax authority scripted per test; rows of dfe and distribution
// documents written from a few parameters.
#include <QDir>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ImportacaoFixture.h"
#include "VURuChaveAcesso.h"
#include "VURuCompress.h"
#include "VURuDFeSSL.h"
#include "VURuNFeWebServices.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "autoridade_nfe_teste.h"
#include "certificados_teste.h"
#include "uConfiguracao.h"
#include "uDmNotasDestinadas.h"
#include "uSegredos.h"

namespace destinadas {

// Pasted as it stands inside opening tags, so the text around it has to supply the spaces.
inline constexpr const char* kNS = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
// Chave has the same digits written into its fixed prefix, so changing one means changing the
// other.
inline constexpr const char* kFornecedor = "22333444000155";

inline teste::AutoridadeTeste& AC() { return teste::AutoridadeTeste::Comum(); }
// The CNPJ in the certificate has the same digits as the one SetUp stores for the company.
inline const teste::CertificadoTeste& Empresa() {
  return AC().Emitir({"restaurante", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=RESTAURANTE EXEMPLO LTDA",
                      teste::SanCNPJ("12345678000195")});
}

// A valid key of model 55, series 1, numbered n, issued by the supplier.
inline std::string Chave(int n) {
  // The number is padded to nine digits: 61 becomes "000000061". n must have at most nine digits,
  // since the padding is computed by an unsigned subtraction.
  std::string numero = std::to_string(n);
  numero.insert(0, 9 - numero.size(), '0');
  // The fixed prefix has 25 digits (state, year and month, supplier, model, series), the number 9
  // and the tail 9, which makes 43; the check digit computed from them completes the 44. Nota
  // relies on the number starting at position 25.
  const std::string k43 = std::string("3525032233344400015555001") + numero + "112345678";
  int dv = 0;
  CalcularDigitoChave(k43, dv);
  return k43 + std::to_string(dv);
}

// The distribution service delivers each document compressed with gzip and then coded in base64,
// and schema tells the reader what kind of document is inside.
inline teste::DocZipTeste Doc(const std::string& nsu, const std::string& schema, const std::string& xml) {
  return {nsu, schema, BytesParaBase64(CompactarTextoGZip(xml))};
}

// A summary of a note (cSitNFe 1 authorised, 3 cancelled).
inline teste::DocZipTeste ResNFe(const std::string& nsu, const std::string& chave, int situacao = 1,
                                 const std::string& dhEmi = "2025-03-10T10:00:00-03:00") {
  // The value and the supplier are the same as in the rows Linha writes by default, so a summary
  // and a row with the same key agree.
  return Doc(nsu, "resNFe_v1.01.xsd",
             std::string("<resNFe ") + kNS + " versao=\"1.01\"><chNFe>" + chave + "</chNFe><CNPJ>" + kFornecedor +
                 "</CNPJ><xNome>DISTRIBUIDORA DE BEBIDAS SA</xNome><IE>123456789111</IE><dhEmi>" + dhEmi +
                 "</dhEmi><tpNF>1</tpNF><vNF>127.50</vNF><digVal>abc=</digVal>"
                 "<dhRecbto>2025-03-10T10:01:00-03:00</dhRecbto><nProt>135250000000001</nProt><cSitNFe>" +
                 std::to_string(situacao) + "</cSitNFe></resNFe>");
}

// A registered event of the recipient (tpEvento 210210 awareness...).
inline teste::DocZipTeste ProcEvento(const std::string& nsu, const std::string& chave,
                                     const std::string& tpEvento = "210210",
                                     const std::string& nProt = "135250000000077") {
  // The event's Id is "ID" followed by the type, the key and the sequence "01". Key and type
  // appear again in the authority's answer, whose status 135 means the event was registered and
  // linked to the note.
  return Doc(nsu, "procEventoNFe_v1.00.xsd",
             std::string("<procEventoNFe versao=\"1.00\" ") + kNS + "><evento versao=\"1.00\"><infEvento Id=\"ID" +
                 tpEvento + chave + "01\"><cOrgao>91</cOrgao><tpAmb>1</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" +
                 chave + "</chNFe><dhEvento>2025-03-11T09:00:00-03:00</dhEvento><tpEvento>" + tpEvento +
                 "</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                 "<descEvento>Ciencia da Operacao</descEvento></detEvento></infEvento></evento>"
                 "<retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><verAplic>AN</verAplic><cOrgao>91</cOrgao>"
                 "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" +
                 chave + "</chNFe><tpEvento>" + tpEvento +
                 "</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2025-03-11T09:00:05-03:00</dhRegEvento><nProt>" +
                 nProt + "</nProt></infEvento></retEvento></procEventoNFe>");
}

inline std::string Dist(int cStat, const std::string& ultNSU, const std::vector<teste::DocZipTeste>& docs = {}) {
  // A status other than 138 and 137 gets the undue use text.
  const char* motivo = cStat == 138 ? "Documento localizado" : cStat == 137 ? "Nenhum documento localizado"
                                                                            : "Rejeicao: Consumo Indevido";
  // The same NSU is passed as the last one delivered and as the highest one available, so a reply
  // tells the walk that nothing is left beyond it.
  return teste::RetDistDFeInt(cStat, motivo, ultNSU, ultNSU, docs);
}

class NotasDestinadasFixture : public ImportacaoFixture {
 protected:
  void SetUp() override {
    ImportacaoFixture::SetUp();
    // The final slash is part of the value because paths are made by simply appending to it.
    programa = pasta.path().toStdString() + "/";
    // This setting is global to the process, which is why TearDown clears it.
    quorvi::internal::DefinirPastaAplicacao(programa);
    QDir(pasta.path()).mkpath("CONF");
    QDir(pasta.path()).mkpath("NFe");
    CriaChaveSegredos();
    // The NFe folder has to exist before the link can be placed in it. The schemas are linked, not
    // copied.
    std::filesystem::create_directory_symlink(QUORVI_SCHEMAS_NFE, programa + "NFe/Schemas");
    std::filesystem::create_directories(programa + kPastaCertificadosAC);
    std::filesystem::copy_file(AC().CA(), programa + kPastaCertificadosAC + "/ac-teste.pem");
    // The city goes in first because the company is then pointed at it. Its third column is São
    // Paulo's official municipality code.
    tdb.Exec(
        "insert into cidades (cid_001, cid_002, cid_003, est_001) values (1, 'São Paulo', '3550308', 26);"
        "update empresas set emp_004 = '12.345.678/0001-95', cid_001 = 1 where emp_001 = 1;");
    const std::string pfx = programa + "empresa.pfx";
    std::filesystem::copy_file(Empresa().pfx, pfx);
    GravaConfigTexto("EDNFCECAMINHOCERTIFICADO", QString::fromStdString(pfx));
    GravaConfigTexto("EDNFCESENHACERTIFICADO", "1234");
    GravaConfigInteiro("CBNFCEVERSAODF", 3);  // 4.00
    GravaConfigTexto("CBNFCEUF", "SP");
    GravaConfigInteiro("RGNFCETIPOAMB", 0);
    GravaConfigInteiro("CBNFCEHTTPLIB", 3);
  }
  void TearDown() override {
    // The module goes first, while the server and the database it was given still exist; the base
    // class, which was set up first, is taken down last.
    dm.reset();
    aut.reset();
    quorvi::internal::DefinirPastaAplicacao("");
    ImportacaoFixture::TearDown();
  }

  // The module, created as the list does (after the company is set up).
  Tdmnotasdestinadas& Modulo() {
    // Later calls return the same object, so settings made on its components and the state of the
    // last print stay within a test.
    if (!dm) dm = std::make_unique<Tdmnotasdestinadas>(db, 1);
    return *dm;
  }

  // The authority with its script; the module's component pointed at it.
  void Autoridade(const teste::AutoridadeNFe::Roteiro& r) {
    // A second call replaces the server, and with it the list of requests received so far. The
    // parameters are cleared before loading so that no address of the earlier server stays behind.
    aut = std::make_unique<teste::AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
    TVURuNFe& nfe = Modulo().VURuNFe;
    nfe.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(programa));
    nfe.Configuracoes().WebServices().Params().Clear();
    nfe.CarregarParamsServicos();
  }
  // The distribution service answering each message in turn.
  void Distribuicao(const std::vector<std::string>& respostas) {
    teste::AutoridadeNFe::Roteiro r;
    std::vector<nlohmann::json> js;
    for (const std::string& m : respostas) js.push_back(teste::AutoridadeNFe::Responder(teste::kDistribuicao, m));
    r.outras.push_back({&teste::kDistribuicao, js});
    Autoridade(r);
  }
  // The NSUs the walk asked for, in order.
  std::vector<std::string> NSUsPedidos() const {
    std::vector<std::string> r;
    for (const auto& q : aut->Requisicoes(teste::kDistribuicao)) {
      // The 8 below is the length of "<ultNSU>", so only the digits are kept. A query by key
      // carries no such tag and is skipped, so the list may be shorter than the number of
      // requests.
      const std::size_t a = q.corpo.find("<ultNSU>"), f = q.corpo.find("</ultNSU>");
      if (a != std::string::npos && f != std::string::npos) r.push_back(q.corpo.substr(a + 8, f - a - 8));
    }
    return r;
  }

  // A dfe row of the company; returns its id.
  int Linha(const std::string& chave, int situacao_nf = 1, int situacao_conf = 0, int situacao_xml = 0,
            const std::string& xml = "", const char* nome = "DISTRIBUIDORA DE BEBIDAS SA",
            const char* data = "2025-03-10", const char* nsu = "5") {
    QString id;
    // The insert returns the new id, which comes back as text. An empty xml is stored as null and
    // not as empty text, which is how a row without its document looks.
    BuscaString(id,
                QStringLiteral("insert into dfe (id_empresa, chave, nsu, cnpj, nome, dataemissao, valor, tipo_nf,"
                               " situacao_nf, situacao_conf, situacao_xml, numero, serie, xml) values (1, :chave,"
                               " :nsu, :cnpj, :nome, :data, 127.5, 1, :snf, :sconf, :sxml, 0, 0, :xml)"
                               " returning id_dfe"),
                {}, false,
                {QString::fromStdString(chave), QString::fromLatin1(nsu), QString::fromLatin1(kFornecedor),
                 QString::fromUtf8(nome), QString::fromLatin1(data), situacao_nf, situacao_conf, situacao_xml,
                 xml.empty() ? QVariant() : QVariant(QString::fromStdString(xml))});
    return id.toInt();
  }

  // A processed note addressed to the company.
  static NotaXml Nota(const std::string& chave) {
    NotaXml n;
    n.chave = chave;
    n.destCNPJ = "12345678000195";
    // The number is cut from the key at the place where Chave put it and loses its leading zeros:
    // "000000091" gives "91".
    n.nNF = QString::fromStdString(chave).mid(25, 9).toStdString();
    n.nNF.erase(0, n.nNF.find_first_not_of('0'));
    return n;
  }

  std::string programa;
  std::unique_ptr<Tdmnotasdestinadas> dm;
  std::unique_ptr<teste::AutoridadeNFe> aut;
};

}  // namespace destinadas
