#pragma once
// A back-office station of São Paulo sending outgoing notes to the local tax
// authority: the station of EstacaoNFeSaida.h, a company with its certificate,
// customer 1 (complete) and 2 (CPF "00000000000"), two products in stock sector
// 1, and note 1 (number 101, one line of 2 x 50.00 of product 1 and one of
// 1 x 20.00 of product 2, paid in cash) typed yesterday.
//
// The authority starts when the rules first contact it for a note, with the
// script `roteiro` makes from that note's key; prints go to PDF under "pdf".
#include <gtest/gtest.h>

#include <QDate>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "EstacaoNFeSaida.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "VURuChaveAcesso.h"
#include "VURuDFeSSL.h"
#include "VURuPlataforma.h"
#include "VURuNFeComponente.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "autoridade_nfe_teste.h"
#include "uConexaoPrincipal.h"
#include "uConfiguraNFeSaida.h"
#include "uRegrasControleNotaFiscalSaida.h"
#include "uSessao.h"

namespace controle_nfe_saida {

using namespace estacao_nfe_saida;
namespace fs = std::filesystem;
using teste::AutoridadeNFe;

inline std::string LerArquivo(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class ControleNFeSaida : public EstacaoNFeSaida {
 protected:
  void SetUp() override {
    EstacaoNFeSaida::SetUp();
    ConfiguraEstacao();
    fs::create_directories(pasta + kPastaCertificadosAC);
    fs::copy_file(AC().CA(), pasta + kPastaCertificadosAC + "/ac-teste.pem");
    db = tdb.Open(QStringLiteral("conexao_controle_nfe"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    SessaoAtual.sEmp = QStringLiteral("RESTAURANTE EXEMPLO LTDA");
    tdb.Exec(
        "insert into cidades (cid_001, cid_002, cid_003, est_001) values (1, 'SAO PAULO', '3550308', 26);"
        "insert into empresas (emp_001, emp_002, emp_003, emp_004, emp_005, emp_013, cep_002, cep_003, cep_004,"
        " emp_007, cid_001, crt_codigo, numero_nfe, serie_nfe)"
        " values (1, 'RESTAURANTE EXEMPLO LTDA', 'RESTAURANTE EXEMPLO', '12345678000195', '110042490114',"
        " '1133334444', '01310-100', 'BELA VISTA', 'AVENIDA PAULISTA', '1000', 1, 3, 101, 1);"
        "insert into usuarios (usu_001, usu_002, b_acesso_nfe) values (5, 'ANA', true);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into clientes (cli_001, emp_001, cli_002, cli_004, cli_005, situacao_ie, cep_004, cli_008, cep_003,"
        " cid_001, cidade_desc, uf, cep_002, email) values"
        " (1, 1, 'JOSE DA SILVA', '12345678909', null, 'N', 'RUA DO SOL', '10', 'CENTRO', 1, 'SAO PAULO', 'SP',"
        "  '01001-000', 'jose@cliente.test'),"
        " (2, 1, 'SEM CPF', '00000000000', null, 'N', 'RUA DA LUA', '20', 'CENTRO', 1, 'SAO PAULO', 'SP',"
        "  '01001-000', null);"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, ncm, orm_codigo, nao_relevante,"
        " id_setor) values (1, 1, 'CERVEJA LATA', 'C1', 1, '22030000', 0, false, 1),"
        " (2, 1, 'REFRIGERANTE', 'R2', 1, '22021000', 0, false, 1);"
        "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values"
        " (1, 1, 1, 10), (2, 1, 1, 10);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, tipo_integracao) values"
        " (1, 1, 'DINHEIRO', 1, 2);"
        "insert into orcamento (id_orcamento, id_empresa, id_cliente, valor_total) values (7, 1, 1, 120);");
    EscreveNota(1, 101);
    NovoComponente();
  }
  // A fresh component and rules, as a new process or another station has them.
  void NovoComponente() {
    regras.reset();
    componente = std::make_unique<TComponenteNFeSaida>();
    ASSERT_TRUE(componente->ConfiguraVURUNFE());
    componente->NFe().WebServices().Retorno().Esperar = [](unsigned) {};
    componente->NFe().Configuracoes().WebServices().SetTimeOut(tempoMs);
    componente->DANFE().SetPathPDF(pasta + "pdf/");
    regras = std::make_unique<TControleNFeSaida>(*componente, 5, db);
    regras->bImprimirPDF = true;
    regras->OnContatarAutoridade = [this](const QString&, const std::string& chave) { Apontar(chave); };
  }
  void TearDown() override {
    regras.reset();
    componente.reset();
    aut.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_controle_nfe"));
    SessaoAtual = Projeto{};
    EstacaoNFeSaida::TearDown();
  }

  // Note `id` numbered `numero`, typed yesterday: 2 x 50.00 of product 1 and
  // 1 x 20.00 of product 2, paid in cash (`pago`, the total unless given).
  // A return (purpose 3) goes out with CFOP 5202 and refers to a note of 2024.
  void EscreveNota(int id, int numero, int finalidade = 0, int cliente = 1, double pago = 120) {
    const std::string i = std::to_string(id);
    const std::string cfop = finalidade == 3 ? "5202" : "5102";
    tdb.Exec("insert into nota_saida (id_nota_saida, id_empresa, id_cliente, id_usuario, numero, cfop, finalidade,"
             " indpres, data_emissao, valor_produtos, valor_total, transp_modalidade, id_orcamento) values (" +
             i + ", 1, " + std::to_string(cliente) + ", 5, " + std::to_string(numero) + ", '" + cfop + "', " +
             std::to_string(finalidade) + ", 1, current_date - 1, 120, 120, 9, 7);"
             "insert into nota_saida_item (id_nota_saida, id_empresa, item, id_material, cfop, cst, cst_pis,"
             " cst_cofins, quantidade, valor_unitario, valor_total) values (" +
             i + ", 1, 1, 1, '" + cfop + "', 0, 1, 1, 2, 50, 100), (" + i + ", 1, 2, 2, '" + cfop +
             "', 0, 1, 1, 1, 20, 20);"
             "insert into nota_saida_pagamentos (id_nota_saida, id_empresa, item, id_forma, valor) values (" +
             i + ", 1, 1, 1, " + QString::number(pago, 'f', 2).toStdString() + ");"
             "select setval('nota_saida_id_nota_saida_seq', 50);");
    if (finalidade == 3)
      tdb.Exec("insert into nota_saida_doc_referenciado (id_nota_saida, id_empresa, item, tipo_doc, chave_nfe)"
               " values (" + i + ", 1, 1, 'NFE', '" +
               MontarChaveAcesso(35, "12345678000195", 1, EncodeDate(2024, 5, 10), 999, 1, 12345678, 55) + "')");
  }

  // The authority, started for the first key the rules contact it with.
  void Apontar(const std::string& chave) {
    if (!aut) {
      primeiraChave = chave;
      AutoridadeNFe::Roteiro r = roteiro ? roteiro(chave) : AutoridadeNFe::Roteiro{};
      r.notasConhecidas = notasConhecidas;
      aut = std::make_unique<AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
    }
    TVURuNFe& n = componente->NFe();
    n.Configuracoes().Arquivos().SetIniServicos(aut->GravarTabelaServicos(pasta));
    n.Configuracoes().WebServices().Params().Clear();
    n.CarregarParamsServicos();
    n.Configuracoes().WebServices().SetTimeOut(tempoMs);
  }
  // A new script of the authority for the next contact (a later visit of the
  // same note): it knows the notes it received.
  void NovaAutoridade(std::function<AutoridadeNFe::Roteiro(const std::string&)> r) {
    if (aut) {
      pedidosAnteriores += aut->Requisicoes(teste::kAutorizacao).size();
      notasConhecidas = aut->NotasConhecidas();
    }
    aut.reset();
    roteiro = std::move(r);
  }
  // The note sent with its answer lost: the authority receives the request and
  // holds the answer past the station's time-out. The short time-out is for that
  // send alone (every later contact has the usual one) and still long enough for
  // the request to reach the authority on a loaded machine.
  bool EnviaSemResposta(int id = 1) {
    tempoMs = kTempoSemResposta;
    componente->NFe().Configuracoes().WebServices().SetTimeOut(tempoMs);
    NovaAutoridade([](const std::string&) {
      return AutoridadeNFe::Roteiro{.autorizacao = {Recebido(AutoridadeNFe::kRetida)}};
    });
    const bool enviada = regras->Enviar(id);
    tempoMs = kTempoUsual;
    componente->NFe().Configuracoes().WebServices().SetTimeOut(tempoMs);
    EXPECT_EQ(aut->Recebidas(teste::kAutorizacao), 1u) << "the request did not reach the authority in time";
    return enviada;
  }
  // The authorization requests of every authority of the test.
  std::size_t PedidosAutorizacao() const {
    return pedidosAnteriores + (aut ? aut->Requisicoes(teste::kAutorizacao).size() : 0);
  }

  static constexpr const char* kRecibo = "351000000012345";
  static nlohmann::json Recebido(double atraso = 0) {
    return AutoridadeNFe::Responder(teste::kAutorizacao, teste::RetEnviNFeRecebido(kRecibo), atraso);
  }
  static nlohmann::json Recibo(const std::string& chave, int cstat = 100, const std::string& protocolo = "135000000000101",
                               const std::string& motivo = "Autorizado o uso da NF-e") {
    return AutoridadeNFe::Responder(
        teste::kRetAutorizacao,
        teste::RetConsReciNFe(kRecibo, 104, "Lote processado",
                              teste::ProtNFe(chave, "", cstat == 100 ? protocolo : "", cstat, motivo)));
  }
  static nlohmann::json Consulta(const std::string& chave, int cstat, const std::string& motivo) {
    return AutoridadeNFe::Responder(
        teste::kConsulta,
        teste::RetConsSitNFe(cstat, motivo, chave,
                             cstat == 100 ? teste::ProtNFe(chave, "", "135000000000202") : std::string()));
  }
  // The whole authorisation of a note in two answers.
  static AutoridadeNFe::Roteiro Autoriza(const std::string& chave) {
    return {.autorizacao = {Recebido()}, .retAutorizacao = {Recibo(chave)}};
  }

  // The key of the note as it stands in the database.
  std::string Chave(int id = 1) {
    return Um("select coalesce(chave_autorizacao, '') from nota_saida where id_nota_saida = " +
              std::to_string(id));
  }
  std::string Um(const std::string& sql) {
    TQuery q(db);
    q.SetSQL(QString::fromStdString(sql));
    q.Open();
    return q.Eof() ? std::string() : q.Fields(0).AsString().toStdString();
  }
  double Saldo(int material) {
    return std::stod(Um("select quantidade from setor_estoque_material where id_material = " +
                        std::to_string(material) + " and id_setor = 1"));
  }
  std::vector<QString> Textos() {
    std::vector<QString> t = msgs.Textos();
    msgs.mensagens.clear();
    return t;
  }
  // The files of the program folder under `relativo`, relative to it.
  std::vector<std::string> Arquivos(const std::string& relativo) const {
    std::vector<std::string> r;
    const fs::path raiz = pasta + relativo;
    if (!fs::exists(raiz)) return r;
    for (auto& e : fs::recursive_directory_iterator(raiz))
      if (e.is_regular_file()) r.push_back(fs::relative(e.path(), raiz).string());
    std::sort(r.begin(), r.end());
    return r;
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TComponenteNFeSaida> componente;
  std::unique_ptr<TControleNFeSaida> regras;
  std::unique_ptr<AutoridadeNFe> aut;
  std::function<AutoridadeNFe::Roteiro(const std::string& chave)> roteiro;
  std::string primeiraChave;
  std::size_t pedidosAnteriores = 0;
  std::vector<std::string> notasConhecidas;  // by the authorities of earlier contacts
  static constexpr int kTempoUsual = 5000, kTempoSemResposta = 1000;
  int tempoMs = kTempoUsual;
};

}  // namespace controle_nfe_saida
