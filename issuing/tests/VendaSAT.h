#pragma once
// What the tests of the CF-e of a closed sale share: the station of the
// communicator's tests (program folder, settings on the fake SAT library) on a
// PostgreSQL company with products under every ICMS rule the CF-e knows, an
// open register, and a fake device with a memory: it signs the sale it is sent
// (its own key, number and ICMS worked out as a device does), keeps the reply
// by session for a later session query, and can be slow, refuse, or stop dead
// once it has signed (the killed-station tests).
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

#include "ConsultaTeste.h"
#include "TestDatabase.h"
#include "VURuCFe.h"
#include "VURuPlataforma.h"
#include "VURuSATExtratoFortes.h"
#include "apoio_comunicador.h"
#include "uComunicadorServerSAT.h"
#include "uConexaoPrincipal.h"
#include "uEncerramentoVenda.h"
#include "uGeradorSAT.h"
#include "uSessao.h"

namespace vendasat {

// The device: replies by session, and what the test asks of it.
struct Dispositivo {
  std::map<int, std::string> assinadas;  // session -> the reply of the signed sale
  int proximoCFe = 501;
  int demoraMs = 0;                      // how long the device takes to sign
  std::deque<std::string> recusas;       // replies in place of the next signatures
  std::string arquivoAssinadas;          // kept here too (a station killed after signing)
  bool paraAposAssinar = false;          // the station dies right after the device signed
  bool regimeNormal = true;              // the regime the device was activated for
  std::function<void(int sessao)> aoReceber;  // the test looks around while the device works
  // The reply of a signed sale as it reaches the station (cut short, garbled),
  // and how many session queries after it get it the same way.
  std::function<std::string(const std::string&)> cortaResposta;
  int consultasCortadas = 0;
  int vendasRecebidas = 0;
  std::string resposta;
};

inline Dispositivo& Disp() {
  static Dispositivo d;
  return d;
}

inline std::string Trocar(std::string s, const std::string& de, const std::string& para) {
  for (auto p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
  return s;
}

inline Currency Reais(double v) { return Currency::FromRaw(std::llround(v * Currency::kScale)); }

// The sale as the device signs it: what it was sent, with its key, number,
// serial, emission time and the ICMS of each item worked out.
inline std::string Assinar(const std::string& enviado, int numero, std::string& chave) {
  VURuCFe::TCFe c;
  c.SetXMLString(enviado);
  char k[64];
  std::snprintf(k, sizeof k, "35%s11111111111111599000040%02d%06d%07d", "2012", 19, numero, numero);
  chave = std::string(k).substr(0, 44);
  c.infCFe.ID = chave;
  c.infCFe.versao = Reais(0.07);
  c.ide.nCFe = numero;
  c.ide.nserieSAT = 900004019;
  // The application does not send the regime: the device knows its issuer's.
  c.Emit.cRegTrib = Disp().regimeNormal ? RTRegimeNormal : RTSimplesNacional;
  const QDate hoje = QDate::currentDate();
  c.ide.SetdEmi(EncodeDate(hoje.year(), hoje.month(), hoje.day()));
  c.ide.SethEmi(EncodeTime(12, 30, 15, 0));
  for (int i = 0; i < c.Det.Count(); ++i) {
    auto& it = *c.Det.GetItem(i);
    const double vItem = std::round((static_cast<double>(it.Prod.qCom.raw) / 1e4 * it.Prod.vUnCom -
                                     static_cast<double>(it.Prod.vDesc.raw) / 1e4 +
                                     static_cast<double>(it.Prod.vOutro.raw) / 1e4) * 100) / 100;
    it.Prod.vItem = Reais(vItem);
    auto& icms = it.Imposto.ICMS;
    if (c.Emit.cRegTrib == RTRegimeNormal && (icms.CST == cst00 || icms.CST == cst20 || icms.CST == cst90))
      icms.vICMS = Reais(std::round(vItem * static_cast<double>(icms.pICMS.raw) / 1e4) / 100);
  }
  return c.GerarXML(false);
}

inline const char* RetornoDispositivo(const char* funcao, int sessao, const char* dados, int consultada) {
  Dispositivo& d = Disp();
  if (std::strcmp(funcao, "EnviarDadosVenda") == 0) {
    ++d.vendasRecebidas;
    if (d.aoReceber) d.aoReceber(sessao);
    if (d.demoraMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(d.demoraMs));
    if (!d.recusas.empty()) {
      d.resposta = Trocar(d.recusas.front(), "@SESSAO@", std::to_string(sessao));
      d.recusas.pop_front();
      return d.resposta.c_str();
    }
    std::string chave;
    const std::string xml = Assinar(dados ? dados : "", d.proximoCFe++, chave);
    d.resposta = std::to_string(sessao) + "|06000|0000|Emitido com sucesso + conteúdo notas.|||" + satteste::B64(xml) +
                 "|" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() +
                 "|CFe" + chave + "|202.02||QRCODE";
    d.assinadas[sessao] = d.resposta;
    if (d.cortaResposta) d.resposta = d.cortaResposta(d.resposta);
    if (!d.arquivoAssinadas.empty()) {
      QFile f(QString::fromStdString(d.arquivoAssinadas));
      if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(QByteArray::fromStdString(d.resposta));
    }
    if (d.paraAposAssinar) {
      // Signed and kept by the device; the station goes before it hears back.
      std::cout << "ASSINADO " << sessao << std::endl;
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return d.resposta.c_str();
  }
  if (std::strcmp(funcao, "ConsultarNumeroSessao") == 0) {
    if (!d.arquivoAssinadas.empty()) {
      QFile f(QString::fromStdString(d.arquivoAssinadas));
      if (f.open(QIODevice::ReadOnly)) {
        const std::string r = f.readAll().toStdString();
        d.assinadas[std::stoi(r.substr(0, r.find('|')))] = r;
      }
    }
    const auto it = d.assinadas.find(consultada);
    d.resposta = it != d.assinadas.end() ? it->second
                                         : std::to_string(sessao) + "|11003|Sessão não existe|||";
    if (it != d.assinadas.end() && d.cortaResposta && d.consultasCortadas > 0) {
      --d.consultasCortadas;
      d.resposta = d.cortaResposta(d.resposta);
    }
    return d.resposta.c_str();
  }
  return nullptr;
}

inline constexpr int kDinheiro = 1, kCartao = 2;

// Company 1 is in the normal regime, company 2 in the Simples Nacional.
inline void CriaEmpresa(const quorvi::test::TestDatabase& tdb) {
  tdb.Exec(
      "insert into empresas (emp_001, emp_002, emp_004, emp_005, emp_006, crt_codigo, aliqmunicipalpadrao,"
      " aliqestadualpadrao, aliqfednacionalpadrao) values"
      " (1, 'Casa', '11.111.111/1111-11', '111.111.111.111', '12345', 3, 1, 2, 3),"
      " (2, 'Filial', '11.111.111/1111-11', '111.111.111.111', null, 1, 0, 0, 0);"
      "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
      "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN'), (1, 2, 'Unidade', 'UN');"
      "insert into ibpt (ibpt_001, ncm, aliqfednacional, aliqestadual, aliqmunicipal) values (1, '22021000', 5, 10, 0);"
      // 1 CST 20 reduced 10 %, 2 CST 00 (no IBPT row: the company's rates), 3 CST 00 of two cents.
      "insert into materiais (mat_001, emp_001, mat_003, uni_001, ncm, cfop_consumidor, orm_codigo, cst_consumidor,"
      " cso_codigo, icms, redbasecalcicms, redbasecalcst, pis_codigo_saida, pis, cof_codigo_saida, cofins) values"
      " (1, 1, 'Refrigerante', 1, '22021000', '5102', 0, 20, null, 18, 10, 30, 1, 1.65, 1, 7.6),"
      " (2, 1, 'Suco', 1, '20091100', '5102', 0, 0, null, 18, null, null, 1, 1.65, 1, 7.6),"
      " (3, 1, 'Bala', 1, '17049020', '5102', 0, 0, null, 18, null, null, 1, 1.65, 1, 7.6),"
      " (4, 2, 'Pastel', 1, '19022000', '5102', 0, null, 102, 18, null, null, 49, 0, 49, 0);"
      "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_conta, b_tef, cnpjcred) values"
      " (1, 1, 'Dinheiro', 1, false, null, false, null), (2, 1, 'Cartão', 3, false, null, false, null),"
      " (1, 2, 'Dinheiro', 1, false, null, false, null);"
      "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);");
}

// A counter sale of 200.02 in lines (100.00 CST 20, 100.00 CST 00, 0.02 CST 00)
// with lines the CF-e leaves out (cancelled, rung up, of one cent).
inline void CriaVenda(const quorvi::test::TestDatabase& tdb, int venda) {
  tdb.Exec(QStringLiteral(
               "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009) values (%1, 1, 'B', %1, 0, 200.02);"
               "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
               " (1, %1, 1, 1, 2, 50, 100, 4), (1, %1, 2, 2, 1, 100, 100, 4), (1, %1, 3, 3, 1, 0.02, 0.02, 4),"
               " (1, %1, 4, 2, 1, 9, 9, 2), (1, %1, 5, 2, 1, 9, 9, 0), (1, %1, 6, 2, 1, 0.01, 0.01, 4);")
               .arg(venda)
               .toStdString());
}

// The closing of a sale through the two-step commit, paid in cash (150.00
// handed, 10.00 change) and by card.
inline TDadosEncerramento DadosFechamento(QSqlDatabase c, int venda, double total = 202.02) {
  TDadosEncerramento d;
  d.id_venda = venda;
  d.tipo_venda = QStringLiteral("B");
  d.nro_venda = venda;
  d.id_caixa = 1;
  d.valor_total_venda = total;
  d.acrescimos = 5;
  d.desconto = 3;
  // The table and counter closing: the sale keeps the CF-e's number (the PDV
  // gives its receipt number whatever the document).
  d.modo_pdv = false;
  d.cpf_cliente = QStringLiteral("111.444.777-35");
  TLinhaPagamento dinheiro;
  dinheiro.id_formapgto = kDinheiro;
  dinheiro.valor = 160;
  dinheiro.dinheiro = true;
  TLinhaPagamento cartao;
  cartao.id_formapgto = kCartao;
  cartao.valor = total - 150;
  d.linhas = {dinheiro, cartao};
  d.valor_troco = 10;
  d.linha_troco = 0;
  d.documento = TDocumentoFiscal::SAT;
  d.itens_vistos = AssinaturaItensVenda(c, 1, {venda});
  return d;
}

class VendaSAT : public comunicadorteste::ComunicadorTeste {
 protected:
  void SetUp() override {
    ComunicadorTeste::SetUp();
    Disp() = Dispositivo();
    lib.DefinirRetorno(&RetornoDispositivo);
    db = tdb.Open(QStringLiteral("conexao_sat"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    CriaEmpresa(tdb);
    emissor.OnCriar = [this](GerarCFe& g) { g.OnPrepararExtrato = [this](TExtratosCFe& e) { ParaPDF(e); }; };
    DefineEmissorFiscal(&emissor);
  }
  void TearDown() override {
    DefineEmissorFiscal(nullptr);
    lib.DefinirRetorno(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_sat"));
    SessaoAtual = Projeto{};
    ComunicadorTeste::TearDown();
  }
  // Receipts go to PDF files in the program's folder.
  void ParaPDF(TExtratosCFe& e) {
    e.FExtrato->Filtro = fiPDF;
    e.FExtrato->SetPathPDF(dir.path().toStdString() + "/pdf/");
  }

  TDadosEncerramento Fechamento(int venda, double total = 202.02, QSqlDatabase c = {}) {
    return DadosFechamento(c.isValid() ? c : db, venda, total);
  }

  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }
  int Vendas() const { return int(Chamadas("EnviarDadosVenda").size()); }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  TEmissorSAT emissor;
};

}  // namespace vendasat
