// Closed sales to authorised NFC-e, one station, against the local tax
// authority over TLS (client certificate), on a throwaway database of the test
// cluster: each iteration closes a sale with its NFC-e (the closing's claim, the
// sale read and its amounts worked out, the number drawn and the sale marked,
// the note built, signed, checked against the schema and sent, the write-back,
// the closing finished). The counters give the notes per second and each
// stage's share of the time:
//   leitura      closing rows and claim committed, sale read, amounts, marking
//   assinatura   building, signing and schema check of the same note, measured
//                alone in the same run (the off-line road, which sends nothing)
//   envio        the rest up to the authority's answer: TLS and the authority
//   gravacao     the write-back transaction
//   conclusao    the closing finished after the note
// and "proprio_ms", our own milliseconds per sale (all the stages but the
// send), "proprio_estrito_ms" (everything but "espera_ms", the wait for the
// authority's answer timed around the request itself: it also counts the doubt
// record and the note's files written around the sending), and
// "conexoes_tls": the connections, each a TLS handshake, the notes came on at
// the authority (1 when every later note reused the first one's);
// "primeira_ms": the own time of the process's first sale, closed before the
// timed ones and left out of the other figures (it compiles the schema and
// opens the connection, once per process);
// "sql_*" are the statements of each stage per sale.
// Without the test cluster (QUORVI_TEST_PGHOST unset) the benchmark skips.
#include <benchmark/benchmark.h>

#include "bench_iteracoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "Funcao_DB.h"
#include "EnvioPelaFachada.h"
#include "bench_mensagens.h"
#include "TestDatabase.h"
#include "VURuDFeSSL.h"
#include "VURuUtilArquivos.h"
#include "autoridade_nfe_teste.h"
#include "certificados_teste.h"
#include "uCaminhos.h"
#include "uConexaoPrincipal.h"
#include "uConfiguracao.h"
#include "uEncerramentoVenda.h"
#include "uGerarNFCe.h"
#include "uSegredos.h"
#include "uSessao.h"

namespace {

using Relogio = std::chrono::steady_clock;

double Segundos(Relogio::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_VendaParaNFCeAutorizada(benchmark::State& state) {
  if (!std::getenv("QUORVI_TEST_PGHOST")) {
    state.SkipWithError("QUORVI_TEST_PGHOST não definido: rode com o cluster de teste (scripts/test o exporta)");
    return;
  }
  int argc = 1;
  char nome[] = "bench_nfce_venda";
  char* argv[] = {nome, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  MensagensDoBench msgs;
  ServicoMensagens* anterior = InstalaServicoMensagens(&msgs);

  // The station: program folder, settings, schemas, the authority's roots.
  QTemporaryDir dir;
  const std::string pasta = dir.path().toStdString() + "/";
  quorvi::internal::DefinePastaPrograma(dir.path());
  quorvi::internal::DefinirPastaAplicacao(pasta);
  QDir(dir.path()).mkpath("CONF");
  QDir(dir.path()).mkpath("NFCe");
  CriaChaveSegredos();
  std::filesystem::create_directory_symlink(QUORVI_SCHEMAS_NFE, pasta + "NFCe/Schemas");
  std::filesystem::create_directories(pasta + kPastaCertificadosAC);
  teste::AutoridadeTeste& ac = teste::AutoridadeTeste::Comum();
  std::filesystem::copy_file(ac.CA(), pasta + kPastaCertificadosAC + "/ac-teste.pem");
  const teste::CertificadoTeste& empresa =
      ac.Emitir({"restaurante", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=RESTAURANTE EXEMPLO LTDA",
                 teste::SanCNPJ("12345678000195")});
  std::filesystem::copy_file(empresa.pfx, pasta + "empresa.pfx");
  GravaConfigTexto("EDNFCECAMINHOCERTIFICADO", QString::fromStdString(pasta + "empresa.pfx"));
  GravaConfigTexto("EDNFCESENHACERTIFICADO", "1234");
  GravaConfigInteiro("CBNFCEVERSAODF", 3);
  GravaConfigTexto("EDNFCEIDTOKEN", "1");
  GravaConfigTexto("EDNFCETOKEN", "CSCTESTE0123456789");
  GravaConfigTexto("CBNFCEUF", "SP");
  GravaConfigInteiro("RGNFCETIPOAMB", 0);

  // One authorization answer for every note, naming the key it was sent.
  nlohmann::json resposta = teste::AutoridadeNFe::Responder(
      teste::kAutorizacao,
      teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe("@CHAVE@", "", "135240000000001")));
  resposta["substitute"] = {{"@CHAVE@", "Id=\"NFe([0-9]{44})\""}};
  teste::AutoridadeNFe aut({{resposta}}, QUORVI_SCHEMAS_NFE);
  const std::string servicos = aut.GravarTabelaServicos(pasta);

  {
    quorvi::test::TestDatabase tdb;
    const std::string vendas = std::to_string(TamanhoDoBench(5000, 5));
    tdb.Exec(std::string() +
        "insert into cidades (cid_001, cid_002, cid_003, est_001)"
        " select 1, 'SAO PAULO', '3550308', est_001 from estados where est_003 = 'SP';"
        "insert into empresas (emp_001, emp_002, emp_003, emp_004, emp_005, emp_007, cep_002, cep_003, cep_004,"
        " emp_013, cid_001, crt_codigo, serie_nfce, numero_nfce, aliqestadualpadrao, aliqfednacionalpadrao) values"
        " (1, 'RESTAURANTE EXEMPLO LTDA', 'CANTINA EXEMPLO', '12.345.678/0001-95', '110.042.490.114', '100',"
        " '01001-000', 'CENTRO', 'RUA DAS FLORES', '(11) 3333-4444', 1, 3, 1, 0, 18, 10);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, ncm, cfop_consumidor, orm_codigo, cst_consumidor,"
        " icms, redbasecalcicms, pis_codigo_saida, pis, cof_codigo_saida, cofins) values"
        " (1, 1, 'PICANHA', 1, '02013000', '5102', 0, 20, 18, 33.33, 1, 1.65, 1, 7.6),"
        " (2, 1, 'SUCO', 1, '20091100', '5102', 0, 0, 18, null, 1, 1.65, 1, 7.6);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'Dinheiro', 1),"
        " (2, 1, 'Cartão', 3);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);"
        // Enough open sales for every iteration: 100.00 of CST 20, 2 × 20.00 of CST 00.
        "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009)"
        " select n, 1, 'B', n, 0, 140 from generate_series(1, " + vendas + ") n;"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
        " select 1, n, 1, 1, 1, 100, 100, 4 from generate_series(1, " + vendas + ") n"
        " union all select 1, n, 2, 2, 2, 20, 40, 4 from generate_series(1, " + vendas + ") n;"
        // A house's tables have their statistics (autovacuum gathers them soon
        // after a load); without them the planner reads a sale through the
        // wrong index and walks every sale of the company.
        "analyze;");
    QSqlDatabase db = tdb.Open(QStringLiteral("bench_nfce"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;

    Relogio::time_point inicio, preparado, emitida, gravada;
    Relogio::duration leitura{}, envio{}, gravacao{}, conclusao{}, total{};
    // The time spent waiting on the authority: from the request going out to its
    // answer read.
    Relogio::duration espera{};
    // The statements each stage sent to the database.
    long long cInicio = 0, cPreparado = 0, cEmitida = 0, cGravada = 0;
    long long sqlLeitura = 0, sqlEnvio = 0, sqlGravacao = 0, sqlConclusao = 0;
    TEmissorNFCe emissor;
    emissor.OnCriar = [&](GerarNFCe& g) {
      g.OnPreparar = [&](AutorizarNFCe& b) {
        TNFCe& n = b.FVURuNFe();
        n.Configuracoes().Arquivos().SetIniServicos(servicos);
        n.Configuracoes().WebServices().Params().Clear();
        n.CarregarParamsServicos();
        n.SetDANFE(nullptr);
        // The note goes out through the facade as it would without the hook;
        // the hook only times the wait for the authority's answer.
        n.OnTransmit = [&n, &espera](const std::string& dados, const std::string& url, const std::string& acao,
                                     const std::string& tipo, std::string& resposta, int& http, int& interno) {
          const Relogio::time_point t0 = Relogio::now();
          struct Conta {
            Relogio::time_point t0;
            Relogio::duration& espera;
            ~Conta() { espera += Relogio::now() - t0; }
          } conta{t0, espera};
          EnviaPelaFachada(n, dados, url, acao, tipo, resposta, http, interno);
        };
        auto gravar = b.OnEmitida;
        b.OnEmitida = [&, gravar](TAcaoEvNFCe a) {
          emitida = Relogio::now();
          cEmitida = ConsultasExecutadas();
          gravar(a);
          gravada = Relogio::now();
          cGravada = ConsultasExecutadas();
        };
        preparado = Relogio::now();
        cPreparado = ConsultasExecutadas();
      };
    };
    DefineEmissorFiscal(&emissor);

    // One sale closed: its stages added to the totals; false (the benchmark
    // stopped) when it is not closed with its document.
    int venda = 0;
    const auto encerrar = [&] {
      ++venda;
      TDadosEncerramento d;
      d.id_venda = venda;
      d.tipo_venda = QStringLiteral("B");
      d.nro_venda = venda;
      d.id_caixa = 1;
      d.valor_total_venda = 142;
      d.acrescimos = 5;
      d.desconto = 3;
      TLinhaPagamento dinheiro;
      dinheiro.id_formapgto = 1;
      dinheiro.valor = 110;
      dinheiro.dinheiro = true;
      TLinhaPagamento cartao;
      cartao.id_formapgto = 2;
      cartao.valor = 42;
      d.linhas = {dinheiro, cartao};
      d.valor_troco = 10;
      d.linha_troco = 0;
      d.documento = TDocumentoFiscal::NFCe;
      inicio = Relogio::now();
      cInicio = ConsultasExecutadas();
      const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(d);
      const Relogio::time_point fim = Relogio::now();
      const long long cFim = ConsultasExecutadas();
      if (!r.encerrada || !r.fiscal.gravado) {
        state.SkipWithError(("não encerrada: " + r.recusa.toStdString()).c_str());
        return false;
      }
      leitura += preparado - inicio;
      envio += emitida - preparado;
      gravacao += gravada - emitida;
      conclusao += fim - gravada;
      total += fim - inicio;
      sqlLeitura += cPreparado - cInicio;
      sqlEnvio += cEmitida - cPreparado;
      sqlGravacao += cGravada - cEmitida;
      sqlConclusao += cFim - cGravada;
      return true;
    };
    // The process's first sale does what happens once per process (the
    // schema compiled, the connection to the authority opened, the
    // statements prepared): timed apart, as "primeira_ms", and left out of
    // the figures per sale.
    encerrar();  // a failure has stopped the benchmark: the loop below runs no sale
    const double primeira = (Segundos(total) - Segundos(espera)) * 1000.0;
    leitura = envio = gravacao = conclusao = total = espera = Relogio::duration{};
    sqlLeitura = sqlEnvio = sqlGravacao = sqlConclusao = 0;
    int cronometradas = 0;
    for (auto _ : state) {
      if (!encerrar()) break;
      ++cronometradas;
    }

    // The building, signing and schema check of the same note alone: the
    // off-line road of a sale marked as under way (nothing is sent).
    Relogio::duration assinatura{};
    int assinadas = 0;
    {
      GerarNFCe g;
      emissor.OnCriar(g);
      auto preparar = g.OnPreparar;
      Relogio::time_point t0;
      g.OnPreparar = [&](AutorizarNFCe& b) {
        preparar(b);
        t0 = Relogio::now();
        b.OnEmitida = [&](TAcaoEvNFCe) {
          assinatura += Relogio::now() - t0;
          ++assinadas;
          throw EAbort();  // nothing written
        };
      };
      for (int i = 1; i <= std::min(venda, 20); ++i) {
        try {
          g.Autorizar(i, 1, taEvNFCeSugOffLine, QString());
        } catch (const EAbort&) {
        }
      }
    }
    const double t = Segundos(total);
    if (t > 0 && cronometradas > 0) {
      const double sign = assinadas > 0 ? Segundos(assinatura) / assinadas * cronometradas : 0;
      state.counters["notas/s"] = benchmark::Counter(cronometradas / t);
      state.counters["leitura"] = Segundos(leitura) / t;
      state.counters["assinatura"] = sign / t;
      state.counters["envio"] = (Segundos(envio) - sign) / t;
      state.counters["gravacao"] = Segundos(gravacao) / t;
      state.counters["conclusao"] = Segundos(conclusao) / t;
      state.counters["proprio_ms"] =
          (Segundos(leitura) + sign + Segundos(gravacao) + Segundos(conclusao)) * 1000.0 / cronometradas;
      // Everything but the wait, the doubt record and the note's files written
      // around the sending included.
      state.counters["proprio_estrito_ms"] = (t - Segundos(espera)) * 1000.0 / cronometradas;
      state.counters["espera_ms"] = Segundos(espera) * 1000.0 / cronometradas;
      state.counters["primeira_ms"] = primeira;
      std::set<int> conexoes;
      for (const auto& q : aut.Requisicoes(teste::kAutorizacao)) conexoes.insert(q.conexao);
      state.counters["conexoes_tls"] = double(conexoes.size());
      state.counters["sql_leitura"] = double(sqlLeitura) / cronometradas;
      state.counters["sql_envio"] = double(sqlEnvio) / cronometradas;
      state.counters["sql_gravacao"] = double(sqlGravacao) / cronometradas;
      state.counters["sql_conclusao"] = double(sqlConclusao) / cronometradas;
    }
    DefineEmissorFiscal(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_nfce"));
  }
  quorvi::internal::DefinirPastaAplicacao("");
  quorvi::internal::DefinePastaPrograma(QString());
  InstalaServicoMensagens(anterior);
}
BENCHMARK(BM_VendaParaNFCeAutorizada)->Unit(benchmark::kMillisecond)->Iterations(IteracoesDoBench(200))->UseRealTime();

}  // namespace
