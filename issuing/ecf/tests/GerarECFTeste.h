#pragma once
// What the ECF issuing tests share: a station folder with its settings, the
// emulated printer attached where the program attaches none, a company with its
// products and payment forms, sales closed by the real closing, and the fake
// payment manager for the cards the coupon charges itself.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "ConsultaTeste.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "gerenciador_tef.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uEncerramentoVenda.h"
#include "uGerarECF.h"
#include "uGerenciaTefRegras.h"
#include "uSessao.h"

namespace ecfteste {

using quorvi::test::TestDatabase;

class GerarECFTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    quorvi::internal::DefinirPastaAplicacao(dir.path().toStdString() + "/");
    QDir().mkpath(dir.path() + QStringLiteral("/CONF"));
    Config(true);  // the printer numbers its payment forms "01", "02"
    virt = std::make_unique<TVURuECFVirtual>();
    virt->SetNomeArqINI(dir.path().toStdString() + "/ecf.ini");
    DefinePreparaECF([this](TECF& e) {
      e.SetECFVirtual(virt.get());
      if (falharNaVenda) e.EventosVendeItem.OnAntes = [](auto&&...) { throw Exception("Papel acabou"); };
    });
    {
      TECF e;
      e.ProgramaAliquota(18, 'T');
      std::string cartao = "CARTAO";
      e.ProgramaFormaPagamento(cartao, true);
    }
    db = tdb.Open(QStringLiteral("conexao_ecf"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.sInfoDevSistema1 = QStringLiteral("Obrigado");
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_004, emp_005, emp_006, crt_codigo, aliqmunicipalpadrao,"
        " aliqestadualpadrao, aliqfednacionalpadrao) values (1, 'Casa', '11.111.111/1111-11', '111', '1', 3, 1, 2, 3);"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, ncm, cst_consumidor, icms) values"
        " (1, 1, 'Refrigerante', 1, '22021000', 0, 18), (2, 1, 'Agua', 1, '22011000', 40, 0),"
        " (3, 1, 'Vinho', 1, '22042100', 0, 25), (4, 1, 'Licor', 1, '22089000', 0, 12);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_tef, codigo_ecf) values"
        " (1, 1, 'Dinheiro', 1, false, false, 1), (2, 1, 'Cartão', 3, false, false, 2);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);");
    emissor.OnCriar = [](GerarECF&) {};
    DefineEmissorFiscal(&emissor);
    // The TEF component of each emitter on the fake manager's folders, quick.
    DefinePreparaTEF([this](TTEF& t) {
      const std::string pasta = dir.path().toStdString();
      AplicaPastasTEF(t, gpTefDial, dir.path() + QStringLiteral("/req"), dir.path() + QStringLiteral("/resp"));
      t.SetEsperaSleep(10);
      t.SetPathBackup(pasta + "/backup");
      t.EsperaMinimaMensagemFinal = 0;
      TVURuTEFDClass& gp = t.GP(gpTefDial);
      gp.EsperaSTS = 3;
      gp.AutoAtivarGP = false;
      gp.ArqLOG = pasta + "/tef.log";
    });
  }
  void TearDown() override {
    gerenciador.reset();
    DefinePreparaTEF({});
    DefineEmissorFiscal(nullptr);
    DefinePreparaECF({});
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_ecf"));
    virt.reset();
    SessaoAtual = Projeto{};
    quorvi::internal::DefinePastaPrograma({});
    quorvi::internal::DefinirPastaAplicacao("");
  }

  void Config(bool duasCasas) {
    TArquivoConfiguracao a(dir.path() + QStringLiteral("/CONF/CONFIGURACAO.XML"));
    a.Carrega();
    a.GravaTexto(QStringLiteral("CBECFPORTA"), QStringLiteral("/dev/null"));
    a.GravaInteiro(QStringLiteral("CBECFMODELO"), ecfECFVirtual);
    a.GravaLogico(QStringLiteral("ckECFindiceFormaPagDuasCasas"), duasCasas);
    a.Salva();
  }

  // A counter sale of `linhas` (product, quantity, line total), closed in cash.
  TResultadoEncerramento Fecha(int venda, std::vector<std::tuple<int, double, double>> linhas, double desconto = 0,
                               double acrescimo = 0, double cartao = 0) {
    double total = 0;
    QString itens;
    int n = 0;
    for (auto [mat, qtd, valor] : linhas) {
      total += valor;
      const char* separador = n ? "," : "";
      ++n;
      itens += QStringLiteral("%1(1, %2, %3, %4, %5, %6, %7, 4)")
                   .arg(separador)
                   .arg(venda)
                   .arg(n)
                   .arg(mat)
                   .arg(qtd)
                   .arg(valor / qtd, 0, 'f', 4)
                   .arg(valor);
    }
    tdb.Exec(QStringLiteral("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009) values"
                            " (%1, 1, 'B', %1, 0, %2);"
                            "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                            " sit_001) values %3;")
                 .arg(venda)
                 .arg(total)
                 .arg(itens)
                 .toStdString());
    TDadosEncerramento d;
    d.id_venda = venda;
    d.tipo_venda = QStringLiteral("B");
    d.nro_venda = venda;
    d.id_caixa = 1;
    d.valor_total_venda = total - desconto + acrescimo;
    d.acrescimos = acrescimo;
    d.desconto = desconto;
    d.modo_pdv = false;
    TLinhaPagamento dinheiro;
    dinheiro.id_formapgto = 1;
    dinheiro.valor = d.valor_total_venda - cartao;
    dinheiro.dinheiro = true;
    d.linhas = {dinheiro};
    if (cartao > 0) {
      TLinhaPagamento c;
      c.id_formapgto = 2;
      c.valor = cartao;
      // The approval the window charged for it, held by the line as the window holds it.
      c.id_venda_tef = Um(QStringLiteral("select coalesce(max(id_venda_tef), 0) from venda_tef"
                                         " where id_venda = %1 and situacao = 4").arg(venda)).toInt();
      d.linhas.push_back(c);
    }
    d.documento = TDocumentoFiscal::ECF;
    d.itens_vistos = AssinaturaItensVenda(db, 1, {venda});
    TEncerramentoVenda enc(db, 1, 7);
    // As the closing windows do: the cards first, with no transaction open.
    if (const auto recusa = enc.PagaCartoes(d.linhas, venda, venda)) {
      TResultadoEncerramento r;
      r.recusa = *recusa;
      return r;
    }
    return enc.Encerra(d);
  }

  // Closes again, in cash, a sale whose earlier closing did not finish.
  TResultadoEncerramento Refecha(int venda, double total) {
    TDadosEncerramento d;
    d.id_venda = venda;
    d.tipo_venda = QStringLiteral("B");
    d.nro_venda = venda;
    d.id_caixa = 1;
    d.valor_total_venda = total;
    TLinhaPagamento dinheiro;
    dinheiro.id_formapgto = 1;
    dinheiro.valor = total;
    dinheiro.dinheiro = true;
    d.linhas = {dinheiro};
    d.documento = TDocumentoFiscal::ECF;
    return TEncerramentoVenda(db, 1, 7).Encerra(d);
  }

  // A sale closed with its cards left to the coupon (no approval recorded):
  // `dinheiro` in cash, then one card line of the TEF form 2 per value (the
  // cards first in the closing when `cartoesPrimeiro`), `troco` given back
  // from the cash.
  TResultadoEncerramento FechaComCartoes(int venda, std::vector<std::tuple<int, double, double>> linhas,
                                         double dinheiro, std::vector<double> cartoes,
                                         bool cartoesPrimeiro = false, double troco = 0) {
    tdb.Exec("update formapgto set b_tef = true where for_001 = 2");
    double total = 0;
    QString itens;
    int n = 0;
    for (auto [mat, qtd, valor] : linhas) {
      total += valor;
      itens += QStringLiteral("%1(1, %2, %3, %4, %5, %6, %7, 4)")
                   .arg(n ? "," : "")
                   .arg(venda)
                   .arg(n + 1)
                   .arg(mat)
                   .arg(qtd)
                   .arg(valor / qtd, 0, 'f', 4)
                   .arg(valor);
      ++n;
    }
    tdb.Exec(QStringLiteral("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009) values"
                            " (%1, 1, 'B', %1, 0, %2);"
                            "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                            " sit_001) values %3;")
                 .arg(venda)
                 .arg(total)
                 .arg(itens)
                 .toStdString());
    TDadosEncerramento d = Dados(venda, total, dinheiro, cartoes);
    d.valor_troco = troco;
    if (cartoesPrimeiro && dinheiro > 0) std::rotate(d.linhas.begin(), d.linhas.begin() + 1, d.linhas.end());
    if (troco > 0) d.linha_troco = cartoesPrimeiro ? int(d.linhas.size()) - 1 : 0;
    d.itens_vistos = AssinaturaItensVenda(db, 1, {venda});
    return TEncerramentoVenda(db, 1, 7).Encerra(d);
  }
  TDadosEncerramento Dados(int venda, double total, double dinheiro, const std::vector<double>& cartoes) {
    TDadosEncerramento d;
    d.id_venda = venda;
    d.tipo_venda = QStringLiteral("B");
    d.nro_venda = venda;
    d.id_caixa = 1;
    d.valor_total_venda = total;
    d.modo_pdv = false;
    if (dinheiro > 0) {
      TLinhaPagamento l;
      l.id_formapgto = 1;
      l.valor = dinheiro;
      l.dinheiro = true;
      d.linhas.push_back(l);
    }
    for (double v : cartoes) {
      TLinhaPagamento c;
      c.id_formapgto = 2;
      c.valor = v;
      d.linhas.push_back(c);
    }
    d.documento = TDocumentoFiscal::ECF;
    return d;
  }
  // The fake payment manager on the station's exchange folders.
  void Gerenciador(const nlohmann::json& roteiro = nlohmann::json::object()) {
    gerenciador = std::make_unique<teste::GerenciadorTEF>(dir.path().toStdString(), roteiro);
  }
  // What every emitter of a card test gets: the pauses recorded, not slept.
  void Prepara(GerarECF& g) {
    g.Pausa = [this](int ms) { pausas.push_back(ms); };
  }

  // A new connection for the station, as after it was killed (its session,
  // and the claims it owned, gone) and started again.
  void Reinicia() {
    DefineConexaoPrincipal(QSqlDatabase());
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_ecf"));
    db = tdb.Open(QStringLiteral("conexao_ecf"));
    DefineConexaoPrincipal(db);
  }

  // What the printer totalled and was paid as the emitter closes each coupon.
  void ObservaFechamento(double& subtotal, double& pago) {
    emissor.OnCriar = [&subtotal, &pago](GerarECF& g) {
      TECF* e = g.FVURuECF.get();
      e->EventosFechaCupom.OnAntes = [e, &subtotal, &pago](const AnsiString&, int) {
        subtotal = e->GetSubtotal();
        pago = e->GetTotalPago();
      };
    };
  }
  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }
  int COO() {
    TVURuECF e;
    e.SetECFVirtual(virt.get());
    e.SetModelo(ecfECFVirtual);
    e.SetPorta("/dev/null");
    e.Ativar();
    return QString::fromStdString(e.GetNumCupom()).toInt();
  }

  QTemporaryDir dir;
  TestDatabase tdb;
  QSqlDatabase db;
  std::unique_ptr<TVURuECFVirtual> virt;
  TEmissorECF emissor;
  bool falharNaVenda = false;
  GravadorMensagens msgs;
  std::unique_ptr<teste::GerenciadorTEF> gerenciador;
  std::vector<int> pausas;
};

}  // namespace ecfteste
