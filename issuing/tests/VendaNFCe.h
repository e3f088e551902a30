#pragma once
// What the tests of the NFC-e of a closed sale share: an NFC-e station (program
// folder, settings, the test company's certificate) on a PostgreSQL company of
// São Paulo with an open register, a sale of two products (one under CST 20
// reduced 33.33 %), the closing's data, and the local tax authority, started
// at the first send with the key the note will have, so its scripted answers
// can carry that key. The receipt prints to a private CUPS queue.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "ConsultaTeste.h"
#include "CupsPrivado.h"
#include "EstacaoNFCe.h"
#include "TestDatabase.h"
#include "VURuChaveAcesso.h"
#include "VURuNFeDANFCeFortes.h"
#include "autoridade_nfe_teste.h"
#include "uConexaoPrincipal.h"
#include "uEncerramentoVenda.h"
#include "uGerarNFCe.h"
#include "uSessao.h"

namespace vendanfce {

inline constexpr int kDinheiroNFCe = 1, kCartaoNFCe = 2;

// The component sends to the authority of the service table `servicos`,
// waiting `tempoMs` for each answer.
inline void ApontaServicos(TNFCe& n, const std::string& servicos, int tempoMs) {
  n.Configuracoes().Arquivos().SetIniServicos(servicos);
  n.Configuracoes().WebServices().Params().Clear();
  n.CarregarParamsServicos();
  n.Configuracoes().WebServices().SetTimeOut(tempoMs);
}

inline void CriaEmpresaNFCe(const quorvi::test::TestDatabase& tdb) {
  tdb.Exec(
      "insert into cidades (cid_001, cid_002, cid_003, est_001)"
      " select 1, 'SAO PAULO', '3550308', est_001 from estados where est_003 = 'SP';"
      "insert into empresas (emp_001, emp_002, emp_003, emp_004, emp_005, emp_007, cep_002, cep_003, cep_004,"
      " emp_013, cid_001, crt_codigo, serie_nfce, numero_nfce, aliqmunicipalpadrao, aliqestadualpadrao,"
      " aliqfednacionalpadrao) values (1, 'RESTAURANTE EXEMPLO LTDA', 'CANTINA EXEMPLO', '12.345.678/0001-95',"
      " '110.042.490.114', '100', '01001-000', 'CENTRO', 'RUA DAS FLORES', '(11) 3333-4444', 1, 3, 1, 0, 0, 18, 10);"
      "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
      "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
      // 1: CST 20 reduced 33.33 % at 18 % (its ST reduction 10 % apart); 2: CST 00 at 18 %.
      "insert into materiais (mat_001, emp_001, mat_003, uni_001, ncm, cfop_consumidor, orm_codigo, cst_consumidor,"
      " cso_codigo, icms, redbasecalcicms, redbasecalcst, pis_codigo_saida, pis, cof_codigo_saida, cofins) values"
      " (1, 1, 'PICANHA', 1, '02013000', '5102', 0, 20, 102, 18, 33.33, 10, 1, 1.65, 1, 7.6),"
      " (2, 1, 'SUCO', 1, '20091100', '5102', 0, 0, 102, 18, null, null, 1, 1.65, 1, 7.6);"
      "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_conta, b_tef) values"
      " (1, 1, 'Dinheiro', 1, false, null, false), (2, 1, 'Cartão', 3, false, null, false);"
      "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);");
}

// A counter sale of 140.00: 100.00 of CST 20, 2 × 20.00 of CST 00, and a
// cancelled line.
inline void CriaVendaNFCe(const quorvi::test::TestDatabase& tdb, int venda) {
  tdb.Exec(QStringLiteral(
               "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009) values (%1, 1, 'B', %1, 0, 140);"
               "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
               " (1, %1, 1, 1, 1, 100, 100, 4), (1, %1, 2, 2, 2, 20, 40, 4), (1, %1, 3, 2, 1, 9, 9, 2);")
               .arg(venda)
               .toStdString());
}

// Its closing: 5.00 service, 3.00 off (142.00), 110.00 in cash with 10.00
// change and 42.00 by card.
inline TDadosEncerramento DadosFechamentoNFCe(QSqlDatabase c, int venda) {
  TDadosEncerramento d;
  d.id_venda = venda;
  d.tipo_venda = QStringLiteral("B");
  d.nro_venda = venda;
  d.id_caixa = 1;
  d.valor_total_venda = 142;
  d.acrescimos = 5;
  d.desconto = 3;
  d.modo_pdv = false;
  TLinhaPagamento dinheiro;
  dinheiro.id_formapgto = kDinheiroNFCe;
  dinheiro.valor = 110;
  dinheiro.dinheiro = true;
  TLinhaPagamento cartao;
  cartao.id_formapgto = kCartaoNFCe;
  cartao.valor = 42;
  d.linhas = {dinheiro, cartao};
  d.valor_troco = 10;
  d.linha_troco = 0;
  d.documento = TDocumentoFiscal::NFCe;
  d.itens_vistos = AssinaturaItensVenda(c, 1, {venda});
  return d;
}

class VendaNFCe : public ::testing::Test {
 protected:
  struct Estacao : estacao_nfce::EstacaoNFCe {
    void TestBody() override {}
    using EstacaoNFCe::ConfiguraEstacao;
    using EstacaoNFCe::SetUp;
    using EstacaoNFCe::TearDown;
    using EstacaoNFCe::pasta;
  };
  // The private print scheduler, only for the tests that print.
  struct Cups : TCupsPrivado {
    void TestBody() override {}
    using TCupsPrivado::NovaFila;
    using TCupsPrivado::Saida;
    using TCupsPrivado::SetUp;
    using TCupsPrivado::TearDown;
  };
  virtual bool ComImpressora() const { return false; }

  void SetUp() override {
    if (ComImpressora()) {
      cups = std::make_unique<Cups>();
      cups->SetUp();
      if (IsSkipped()) return;
      cups->NovaFila("Caixa");
    }
    estacao = std::make_unique<Estacao>();
    estacao->SetUp();
    pasta = estacao->pasta;
    db = tdb.Open(QStringLiteral("conexao_nfce"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    CriaDados();
    if (HasFatalFailure()) return;
    emissor.OnCriar = [this](GerarNFCe& g) { g.OnPreparar = [this](AutorizarNFCe& b) { Apontar(b); }; };
    DefineEmissorFiscal(&emissor);
  }
  void TearDown() override {
    if (estacao) {
      DefineEmissorFiscal(nullptr);
      aut.reset();
      DefineConexaoPrincipal(QSqlDatabase());
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("conexao_nfce"));
      SessaoAtual = Projeto{};
      estacao->TearDown();
      estacao.reset();
    }
    if (cups) cups->TearDown();
    cups.reset();
  }
  std::string Saida(const std::string& fila, std::size_t n) { return cups->Saida(fila, n); }

  // The station's settings, the company and sale 10 (the demo house's test
  // brings its own, with its issuer's CNPJ in `cnpj`).
  virtual void CriaDados() {
    estacao->ConfiguraEstacao();
    GravaConfigTexto("CAMIMPCAIXA", "Caixa");
    CriaEmpresaNFCe(tdb);
    CriaVendaNFCe(tdb, 10);
  }

  // The key of the note the builder is about to send (series 1).
  std::string ChaveDe(const AutorizarNFCe& b, int tpEmis = 1) const {
    return MontarChaveAcesso(35, cnpj, 1, b.dhEmissao, b.numero_nfce, tpEmis, b.numero_cnf, 65);
  }

  // Every builder talks to the test authority (started at the first send with
  // that note's key), waits `tempoMs` for an answer and, unless `imprimir`,
  // prints nothing.
  void Apontar(AutorizarNFCe& b) {
    if (!aut) {
      chave = ChaveDe(b);
      teste::AutoridadeNFe::Roteiro r = roteiro ? roteiro(chave) : teste::AutoridadeNFe::Roteiro{};
      r.notasConhecidas = notasConhecidas;
      aut = std::make_unique<teste::AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
    }
    TNFCe& n = b.FVURuNFe();
    ApontaServicos(n, aut->GravarTabelaServicos(pasta), tempoMs);
    if (!imprimir) n.SetDANFE(nullptr);
    if (aoPreparar) aoPreparar(b);
  }

  // Every service of the authority's table at `url` instead (a port where
  // nothing listens: the authority out of reach).
  void ApontaServicosPara(AutorizarNFCe& b, const std::string& url) {
    std::ifstream f(aut->GravarTabelaServicos(pasta));
    const std::string tabela((std::istreambuf_iterator<char>(f)), {});
    const std::string nome = pasta + "servicos-fechados.ini";
    std::ofstream(nome) << QString::fromStdString(tabela)
                               .replace(QRegularExpression(QStringLiteral("https://(127\\.0\\.0\\.1|localhost):\\d+")),
                                        QString::fromStdString(url))
                               .toStdString();
    TNFCe& n = b.FVURuNFe();
    n.Configuracoes().Arquivos().SetIniServicos(nome);
    n.Configuracoes().WebServices().Params().Clear();
    n.CarregarParamsServicos();
  }

  TResultadoEncerramento Fechar(int venda = 10) {
    return TEncerramentoVenda(db, 1, 7).Encerra(DadosFechamentoNFCe(db, venda));
  }

  static nlohmann::json Autorizada(const std::string& chave, const std::string& protocolo) {
    return teste::AutoridadeNFe::Responder(
        teste::kAutorizacao, teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(chave, "", protocolo)));
  }
  // Authorised, whatever note it is sent (the answer names the key it got).
  static nlohmann::json AutorizadaQualquer(const std::string& protocolo) {
    nlohmann::json r = Autorizada("@CHAVE@", protocolo);
    r["substitute"] = {{"@CHAVE@", "Id=\"NFe([0-9]{44})\""}};
    return r;
  }
  static nlohmann::json Rejeitada(const std::string& chave, int cStat, const std::string& motivo, double atraso = 0) {
    return teste::AutoridadeNFe::Responder(
        teste::kAutorizacao, teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(chave, "", "", cStat, motivo)),
        atraso);
  }
  static nlohmann::json Consultada(const std::string& chave, const std::string& protocolo) {
    return teste::AutoridadeNFe::Responder(
        teste::kConsulta,
        teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", chave, teste::ProtNFe(chave, "", protocolo)));
  }

  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }
  // The files named so under the program's NFC-e folder, relative to it.
  QStringList Arquivos(const QString& nome) const {
    QStringList r;
    const QString raiz = QString::fromStdString(pasta) + QStringLiteral("NFCe/");
    for (QDirIterator it(raiz, {nome}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      r << it.next().mid(raiz.size());
    return r;
  }
  // The key each authorization request carried.
  std::vector<std::string> ChavesEnviadas() const {
    std::vector<std::string> r;
    for (const auto& q : aut->Requisicoes(teste::kAutorizacao)) {
      const auto p = q.corpo.find("Id=\"NFe");
      r.push_back(p == std::string::npos ? std::string() : q.corpo.substr(p + 7, 44));
    }
    return r;
  }

  std::unique_ptr<Cups> cups;
  std::unique_ptr<Estacao> estacao;
  std::string pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  TEmissorNFCe emissor;
  std::function<teste::AutoridadeNFe::Roteiro(const std::string& chave)> roteiro;
  std::function<void(AutorizarNFCe&)> aoPreparar;
  // The authority is left for a later one, which knows the notes it received.
  void DeixaAutoridade() {
    if (aut) notasConhecidas = aut->NotasConhecidas();
    aut.reset();
  }

  std::unique_ptr<teste::AutoridadeNFe> aut;
  std::vector<std::string> notasConhecidas;  // by the authorities left
  std::string chave;
  std::string cnpj = "12345678000195";
  // A send whose answer is lost has the authority hold it (kRetida) and the
  // short time-out for that send alone: long enough for the request to reach
  // the authority on a loaded machine; whatever must be answered has the usual one.
  static constexpr int kTempoUsual = 5000, kTempoSemResposta = 1000;
  static constexpr double kRetida = teste::AutoridadeNFe::kRetida;
  int tempoMs = kTempoUsual;
  bool imprimir = false;
};

class VendaNFCeImpressa : public VendaNFCe {
 protected:
  bool ComImpressora() const override { return true; }
};

}  // namespace vendanfce
