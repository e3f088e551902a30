// Production tickets against a real database and loopback network printers: the
// kitchen and bar tickets of each tick, with and without replication, the marks,
// failed tickets, the ticket text, claims between stations (two stations ticking
// at once print every line once), the tick that never re-enters, the statements a
// tick issues and the pre-bills asked for from mobile devices.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "ImpressoraTCP.h"
#include "Relatorio.h"
#include "TestDatabase.h"
#include "VURuPosPrinter.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uEstacaoDemo.h"
#include "uImpressaoProducao.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"
#include "uRelatorioPedidoProducao.h"

namespace {

// A network printer that serves several stations at once (each connection read
// until it closes) and keeps all they sent.
class ImpressoraTCPVarias {
 public:
  // The zeroed address leaves the port at 0, so the kernel picks a free one and getsockname reads
  // it back for Endereco. The thread starts last because Serve polls fd_, which must already be
  // listening.
  ImpressoraTCPVarias() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    porta_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  // The thread is joined before the listening socket is closed, so Serve cannot poll a closed
  // descriptor. The poll timeout in Serve keeps this wait to about 20 ms.
  ~ImpressoraTCPVarias() {
    parar_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string Endereco() const { return "TCP:127.0.0.1:" + std::to_string(porta_); }
  // Returns a copy of what has arrived since construction. Nothing is cleared between calls, so
  // callers compare counts or sizes that keep growing.
  std::string Bytes() {
    // The bytes may still be in the socket buffers when the sender returns. The pause lets the
    // server thread read them before the copy is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::lock_guard<std::mutex> l(m_);
    return recebido_;
  }

 private:
  void Serve() {
    // Entry 0 is the listening socket and the entries after it are open connections. The loops
    // below depend on that position.
    std::vector<pollfd> fds{{fd_, POLLIN, 0}};
    while (!parar_) {
      // The 20 ms limit exists so that parar_ is looked at again even when no station sends
      // anything.
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      // Walking backwards lets a finished connection be erased without shifting entries still to
      // be visited. Entry 0 comes last, so a connection accepted there is first looked at after
      // the next poll.
      for (std::size_t i = fds.size(); i-- > 0;) {
        // A peer that closed may be signalled by POLLHUP alone. It still has to reach the read,
        // which then returns 0 and removes the entry.
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        if (i == 0) {
          fds.push_back({::accept(fd_, nullptr, nullptr), POLLIN, 0});
          continue;
        }
        char buf[4096];
        const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n <= 0) {
          ::close(fds[i].fd);
          fds.erase(fds.begin() + long(i));
        } else {
          std::lock_guard<std::mutex> l(m_);
          recebido_.append(buf, std::size_t(n));
        }
      }
    }
    // Starts at 1 because the listening socket belongs to the destructor, which closes it after
    // the join.
    for (std::size_t i = 1; i < fds.size(); ++i) ::close(fds[i].fd);
  }
  int fd_ = -1, porta_ = 0;
  // Written by the test thread and read by the server thread without the mutex, hence atomic.
  std::atomic<bool> parar_{false};
  std::mutex m_;
  std::string recebido_;
  std::thread thread_;
};

// Counts occurrences, overlapping ones included, because the search resumes one byte after the
// last hit: "aa" is found twice in "aaa". It compares bytes, so an accented text must be given in
// the encoding the printer received.
int Conta(const std::string& s, const std::string& parte) {
  int n = 0;
  for (std::size_t p = s.find(parte); p != std::string::npos; p = s.find(parte, p + 1)) ++n;
  return n;
}

class ImpressaoProducao : public ::testing::Test {
 protected:
  // The program folder is redirected before the first setting or profile is written, so the tests
  // work in the temporary folder. The services object is built before the printing object, which
  // takes a reference to it.
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
    db = tdb.Open(QStringLiteral("conexao_producao"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    // Company 1 is the company of the rows inserted below and of those added by Venda and Linha,
    // so the session has to match it.
    SessaoAtual.iEmp = 1;
    SessaoAtual.sUsuario = QStringLiteral("Maria");
    // The tests refer to these rows by number: waiter 7 is Pedro, product 13 is sold by size, and
    // table 1 is shown as MESA 05. Changing an id or a name here breaks expectations far below.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Bar do Porto');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN'), (2, 1, 'Grama', 'G');"
        "update desc_tamanho_material set tamanho_p = 'Pequena', tamanho_m = 'Média', tamanho_g = 'Grande' where id_empresa = 1;"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, b_venda_tamanho) values"
        " (10, 1, 'Filé à parmegiana', 1, false), (11, 1, 'Risoto de cogumelos', 1, false),"
        " (12, 1, 'Caipirinha', 1, false), (13, 1, 'Pizza', 1, true), (14, 1, 'Suco', 1, false);"
        "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (1, 1, 'MESA 05', 5);"
        "insert into opcional (id_opcional, id_empresa, descricao) values (1, 1, 'Bacon'), (2, 1, 'Borda recheada');");
    GravaConfigLogico("CKIMPRIMEPEDIDOSCOZINHA", true);
    // Mode 1 sends a place's ticket through its ESC/POS profile. Tests that set a place to 0 get
    // the report path instead, which they can intercept through ImprimeRelatorio.
    for (const char* p : {"CXMODOIMPCOZINHA", "CXMODOIMPBAR", "CXMODOIMPBALCAO"}) GravaConfigInteiro(p, 1);
    // The ESC/POS path does not need this name. It is expected in the warning shown when the bar
    // prints by report and fails.
    GravaConfigTexto("CAMIMPBAR", QStringLiteral("Bar (Windows)"));
    Perfil("COZINHA", cozinha.Endereco());
    Perfil("BAR", bar.Endereco());
    s = std::make_unique<TServicosMenu>(db);
    prod = std::make_unique<TImpressaoProducao>(*s);
  }
  // Teardown runs against the order of construction: the printing object goes before the services
  // it refers to, and the main connection is cleared before the database is removed.
  void TearDown() override {
    prod.reset();
    s.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    // Qt requires that no QSqlDatabase copy is left when removeDatabase is called, so the
    // fixture's own handle is emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_producao"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // Writes the ESC/POS profile of a place. Calling it again for the same place replaces the port,
  // which is how tests move a printer or bring it back after removing its file.
  static void Perfil(const char* nome, const std::string& porta, int colunas = 48) {
    TPerfilImpressora p;
    p.Modelo = ppEscPosEpson;
    p.Porta = QString::fromStdString(porta);
    p.Colunas = colunas;
    GravaPerfilImpressora(p, ArquivoPerfilImpressora(QString::fromLatin1(nome)));
  }

  // A sale of the given type with its number; lines are added with Linha.
  void Venda(int id, const char* tipo, int numero, const char* extra = "") {
    // The type goes into ven_024, and a table sale ("M") also gets table 1 while other types get
    // null. Tab number 45 and the customer name are the same for every sale, so tests tell sales
    // apart by id and by numero.
    tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_025, ven_026, ven_027, ven_029, sit_001" +
             std::string(*extra ? ", " : "") + extra + ") values (" + std::to_string(id) + ", 1, '" + tipo + "', " +
             (tipo[0] == 'M' ? "1" : "null") + ", 45, 'Família Silva', " + std::to_string(numero) + ", 8" +
             (*extra ? std::string(", ") + ExtraValores : std::string()) + ")");
  }
  // Values for the columns named in Venda's extra argument, in the same order and already written
  // as SQL. Set it before calling Venda; it is ignored when extra is empty.
  std::string ExtraValores;

  // A line sent to production (ite_011 'S', not printed) with its quantity to print.
  void Linha(int venda, int item, int produto, int local, double qtd, const char* obs = "", int fracionado = 0) {
    // Local 2 is the kitchen and 3 the bar. The quantity is stored twice, as the quantity sold and
    // as the quantity still to print, because a later increase must print just the difference.
    // Lines sharing a non-zero fracionado are shares of one divided item.
    tdb.Exec("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, ite_006, ite_013,"
             " ite_011, ite_008, quantidade_impressao, gar_001, item_fracionado) values (1, " +
             std::to_string(venda) + ", " + std::to_string(item) + ", " + std::to_string(produto) + ", " +
             std::to_string(qtd) + ", 10, 10, '" + obs + "', " + std::to_string(local) + ", 'S', 'N', " +
             std::to_string(qtd) + ", 7, " + std::to_string(fracionado) + ")");
  }

  // Every line as "item:printed/must/quantity".
  QStringList Marcas(int venda) {
    // A line waiting to print reads "1:N/S/1" and a printed one "1:S/N/0". A trailing * means a
    // station still holds a claim on the line, so an expectation without it also checks that the
    // claim was released.
    QStringList r;
    TQuery q(db);
    AbreSQL(q,
            QStringLiteral("select ite_001, ite_008, ite_011, quantidade_impressao, impressao_reserva is null as livre"
                           " from vendaitem where ven_001 = :V and emp_001 = 1 order by ite_001"),
            {venda});
    for (; !q.Eof(); q.Next())
      r << QStringLiteral("%1:%2/%3/%4%5")
               .arg(q.Fields(0).AsInteger())
               .arg(q.Fields(1).AsString(), q.Fields(2).AsString())
               .arg(q.Fields(3).AsFloat())
               .arg(q.Fields(4).AsBoolean() ? QString() : QStringLiteral("*"));
    return r;
  }

  // Declared before db and the objects that use the connection, so it is destroyed after them.
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  // Records the messages the code would show, so the tests can count them and compare their text
  // and icon.
  GravadorMensagens msgs;
  ImpressoraTCP cozinha, bar;
  std::unique_ptr<TServicosMenu> s;
  std::unique_ptr<TImpressaoProducao> prod;
};

TEST_F(ImpressaoProducao, EachPlaceGetsItsTicketEveryTickWithAndWithoutReplication) {
  // Both rounds print on the same two printers, whose bytes accumulate. The expected counts of the
  // second round therefore include the tickets of the first.
  for (bool replica : {false, true}) {
    SCOPED_TRACE(replica ? "replicação" : "sem replicação");
    GravaConfigLogico("CKREPLICAIMPRESSAOCOZINHA", replica);
    const int v = replica ? 2 : 1;
    tdb.Exec("update venda set sit_001 = 1 where ven_025 = 1");  // the table's previous sale closed
    Venda(v, "M", 100 + v);
    Linha(v, 1, 10, 2, 1);
    Linha(v, 2, 11, 2, 2);
    Linha(v, 3, 12, 3, 3);
    prod->TmImpMobileTimer();
    EXPECT_TRUE(msgs.mensagens.empty());
    const std::string k = cozinha.Bytes(), b = bar.Bytes();
    const std::string pedido = "PEDIDO: " + std::to_string(100 + v);
    EXPECT_EQ(Conta(k, pedido), 1);
    // Without replication the kitchen gets its two dishes and the bar its drink. With it, each
    // place also gets the other's lines, so the drink goes from 0 to 1 in the kitchen and from 1
    // to 2 at the bar.
    EXPECT_EQ(Conta(k, "Caipirinha"), replica ? 1 : 0);
    EXPECT_EQ(Conta(b, "Caipirinha"), replica ? 2 : 1);
    EXPECT_EQ(Conta(b, "Risoto de cogumelos"), replica ? 1 : 0);
    EXPECT_EQ(Conta(k, "Risoto de cogumelos"), replica ? 2 : 1);
    EXPECT_NE(k.find("MESA 05 NOME : FAM\xCDLIA SILVA"), std::string::npos);  // upper-cased, code page 1252
    // The marks are the same in both rounds: a replicated line is settled once, although it came
    // out on two printers.
    EXPECT_EQ(Marcas(v), QStringList({"1:S/N/0", "2:S/N/0", "3:S/N/0"}));
    // A second tick finds nothing to print.
    const std::size_t antes = cozinha.Bytes().size();
    prod->TmImpMobileTimer();
    EXPECT_EQ(cozinha.Bytes().size(), antes);
  }
}

TEST_F(ImpressaoProducao, AFailedTicketLeavesItsLinesNeitherPrintedNorPendingAndTheyPrintWithTheNextOne) {
  // Without its profile the bar ticket fails before a connection is made, while the kitchen's
  // profile stays intact. One tick thus has one ticket that succeeds and one that fails.
  QFile::remove(ArquivoPerfilImpressora("BAR"));
  Venda(1, "M", 101);
  Linha(1, 1, 10, 2, 1);
  Linha(1, 2, 12, 3, 1);
  prod->TmImpMobileTimer();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Erro ao iniciar a impressora! Detalhes:\r\nConfiguração do modo ESC/POS da impressora BAR não encontrada!");
  // N/N/1 is the state after a failure: not printed, no longer due, with its quantity kept. The
  // kitchen line is settled although the bar failed in the same tick.
  EXPECT_EQ(Marcas(1), QStringList({"1:S/N/0", "2:N/N/1"}));
  EXPECT_EQ(Conta(cozinha.Bytes(), "Filé"), 0);  // code page 1252: "é" is one byte
  EXPECT_EQ(Conta(cozinha.Bytes(), "Fil\xE9"), 1);

  // Not pending: a tick alone does not print it again.
  prod->TmImpMobileTimer();
  EXPECT_EQ(msgs.mensagens.size(), 1u);

  // A ticket that fails while it prints (here a place set to print by report on a
  // queue the spooler does not have): the warning names the place's Windows printer.
  GravaConfigInteiro("CXMODOIMPBAR", 0);
  Linha(1, 3, 14, 3, 1);
  prod->TmImpMobileTimer();
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[1].texto,
            "Não foi possível imprimir os pedidos na impressora Bar (Windows)\r\nDetalhes do erro: "
            "Impressora não encontrada [Bar (Windows)]");
  EXPECT_EQ(msgs.mensagens[1].icone, IconeMensagem::Aviso);
  EXPECT_EQ(Marcas(1), QStringList({"1:S/N/0", "2:N/N/1", "3:N/N/1"}));

  // A port that cannot be opened is the printer's own message.
  int livre;
  {
    // The listener is opened just to obtain a port number and closed at the end of the block,
    // which leaves a port where a connection is refused.
    ImpressoraTCP fechada;
    livre = fechada.Porta();
  }
  GravaConfigInteiro("CXMODOIMPBAR", 1);
  Perfil("BAR", "TCP:127.0.0.1:" + std::to_string(livre));
  tdb.Exec("update vendaitem set ite_011 = 'S' where ven_001 = 1 and ite_001 = 3");
  prod->TmImpMobileTimer();
  ASSERT_EQ(msgs.mensagens.size(), 3u);
  EXPECT_TRUE(msgs.mensagens[2].texto.startsWith("Erro ao iniciar a impressora! Detalhes:\r\n"));
  EXPECT_EQ(Marcas(1), QStringList({"1:S/N/0", "2:N/N/1", "3:N/N/1"}));

  // Once the bar prints again, the next line sent takes the failed ones along.
  Perfil("BAR", bar.Endereco());
  Linha(1, 4, 12, 3, 2);
  prod->TmImpMobileTimer();
  EXPECT_EQ(msgs.mensagens.size(), 3u);
  const std::string b = bar.Bytes();
  EXPECT_EQ(Conta(b, "Caipirinha"), 2);
  EXPECT_EQ(Conta(b, "Suco"), 1);
  EXPECT_EQ(Marcas(1), QStringList({"1:S/N/0", "2:S/N/0", "3:S/N/0", "4:S/N/0"}));
}

TEST_F(ImpressaoProducao, AnIncreasedLinePrintsOnlyTheAddedQuantityAndAnIncreaseDuringTheTicketIsKept) {
  Venda(1, "C", 101);
  Linha(1, 1, 10, 2, 1);
  prod->TmImpMobileTimer();
  tdb.Exec("update vendaitem set ite_011 = 'N', ite_008 = 'N', quantidade_impressao = quantidade_impressao + 2"
           " where ven_001 = 1 and ite_001 = 1;"
           "update vendaitem set ite_011 = 'S' where ven_001 = 1 and emp_001 = 1 and ite_008 = 'N'");
  // While this ticket prints, a waiter adds 1 more to the same line.
  GravaConfigInteiro("CXMODOIMPCOZINHA", 0);
  // The hook runs inside the tick, after the lines were read and before they are marked, which is
  // the window where another station's change could be lost.
  prod->ImprimeRelatorio = [&](const TPedidoProducao& p, const QString&, const QString&, int) {
    ASSERT_EQ(p.linhas.size(), 1u);
    EXPECT_EQ(p.linhas[0].quantidade, "2");
    EXPECT_EQ(p.linhas[0].mesa_delivery, "COMANDA 45");
    // The column goes from 2 to 3 while the ticket shows 2. Marking must take away what was
    // printed, not write 0, and must not set the line as printed, so that N/N/1 remains.
    tdb.Exec("update vendaitem set ite_011 = 'N', ite_008 = 'N', quantidade_impressao = quantidade_impressao + 1"
             " where ven_001 = 1 and ite_001 = 1");
  };
  prod->TmImpMobileTimer();
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_EQ(Marcas(1), QStringList({"1:N/N/1"}));
}

TEST_F(ImpressaoProducao, TheTicketTextFollowsTheLayout) {
  GravaConfigLogico("CKIMPRIMIRINGREDIENTESCOZINHADELIVERY", true);
  GravaConfigLogico("ckImprimirDadosEndClienteCozinhaDelivery", true);
  // Unit 2 is the gram, which gives the "G" after the quantities of the ingredients. Only product
  // 10 has a composition, so the other lines of the ticket show no ingredients block.
  tdb.Exec("insert into composicao (id_composicao, id_empresa, descricao, id_unidade, id_setor)"
           " select n, 1, d, 2, (select min(id_setor) from setor_estoque where id_empresa = 1)"
           " from (values (1, 'Queijo muçarela'), (2, 'Presunto')) x(n, d);"
           "insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade) values"
           " (10, 1, 1, 150), (10, 1, 2, 80);"
           "insert into clientes (cli_001, emp_001, cli_002, cep_003, cep_004) values"
           " (3, 1, 'Ana Souza', 'Jardim', 'Av. Brasil, 500');");
  // Matches the column list in the next call: customer 3, no delivery fee, then the scheduled date
  // and time. With the fee flag false, the heading expected below is the pick-up one.
  ExtraValores = "3, false, '2026-03-14', '20:30'";
  Venda(1, "D", 321, "cli_001, b_taxa_entrega, data_agendamento, hora_agendamento");
  Linha(1, 1, 10, 2, 1, "bem passado");
  tdb.Exec("insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional, qtde) values (1, 1, 1, 1, 2)");
  Linha(1, 2, 13, 2, 0.5, "", 1);
  Linha(1, 3, 13, 2, 0.5, "", 1);
  tdb.Exec("update vendaitem set tamanho = 'G', b_venda_tamanho = true where ven_001 = 1 and ite_001 in (2, 3);"
           "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional) values (1, 1, 2, 2)");
  Linha(1, 4, 13, 2, 0.25, "", 2);
  Linha(1, 5, 14, 2, 3);
  QString texto;
  GravaConfigInteiro("CXMODOIMPCOZINHA", 0);
  prod->ImprimeRelatorio = [&](const TPedidoProducao& p, const QString&, const QString& sDataHora, int copias) {
    EXPECT_EQ(copias, 1);
    // The text is built again with a fixed issue time so it can be compared whole. The time passed
    // by the tick depends on the clock, so just its leading quote is checked.
    texto = MontaPedidoProducao(p, {false, false, true}, 40, QStringLiteral("14/03/2026 19:45"));
    EXPECT_TRUE(sDataHora.startsWith(u'\''));
  };
  prod->TmImpMobileTimer();
  ASSERT_TRUE(msgs.mensagens.empty());
  // At 40 columns the quantity takes 7 and the description is padded to the other 33. Trailing
  // blanks are part of the comparison, so editing a description here means padding it again.
  const QString esperado = QStringLiteral(
      "</zera>\r\n"
      "</linha_dupla>\r\n"
      "<n>DELIVERY - RETIRADA NO BALCÃO</n>\r\n"
      "</linha_dupla>\r\n"
      "EMISSÃO: 14/03/2026 19:45\r\n"
      "PEDIDO: 321 GARÇOM: Pedro               \r\n"
      "CLIENTE: Ana Souza\r\n"
      "Av. Brasil, 500\r\n"
      "Jardim\r\n"
      "DATA AGENDAMENTO: 14/03/2026 20:30\r\n"
      "</linha_dupla>\r\n"
      "QTDE   DESCRIÇÃO\r\n"
      "</linha_dupla>\r\n"
      "</linha_simples>\r\n"
      "1      Filé à parmegiana                \r\n"
      "<n>     INGREDIENTES\r\n"
      "     150,000G Queijo muçarela           \r\n"  // the quantity fills its 7 columns
      "     80,000 G Presunto                  \r\n"
      "</n><n>    OBS.: bem passado</n>\r\n"
      "<n>    OPC.: 2 - Bacon</n>\r\n"
      "</linha_simples>\r\n"
      "</ce><n>------------ITEM FRACIONADO-------------</n>\r\n"
      "</ae>1/2    Pizza (Grande)                   \r\n"
      "1/2    Pizza (Grande)                   \r\n"
      "<n>    OPC.: Borda recheada</n>\r\n"
      "</linha_simples>\r\n"
      "</ce><n>------------ITEM FRACIONADO-------------</n>\r\n"
      "</ae>1/4    Pizza                            \r\n"
      "</linha_simples>\r\n"
      "3      Suco                             \r\n"
      "</linha_dupla>\r\n"
      "</corte_total>");
  EXPECT_EQ(texto.toStdString(), esperado.toStdString());

  // A counter sale: the highlighted number on top and never the composition.
  TPedidoProducao balcao;
  TLinhaPedidoProducao l;
  l.tipo_venda = QStringLiteral("B");
  l.nro_venda = QStringLiteral("77");
  l.mesa_delivery = QStringLiteral("VENDA");
  // The name contains a printer tag on purpose. It must come out as text; if it were interpreted,
  // a product name could cut the paper in the middle of a ticket.
  l.produto = QStringLiteral("Suco <corte_total>");
  l.quantidade = QStringLiteral("1");
  balcao.linhas.push_back(l);
  const QString t = MontaPedidoProducao(balcao, {true, true, false}, 48, QStringLiteral("x"));
  EXPECT_TRUE(t.startsWith(QStringLiteral("</zera>\r\n<n><e><ce>P E D I D O: 77</ce></e></n>\r\n</linha_dupla>\r\n<e><n>VENDA</n></e>")));
  // Expanded letters halve 48 columns to 24, and the quantity takes 7, leaving 17. "Suco
  // <corte_total" is exactly 17 characters, so the ">" moves to the next line, indented by 7. The
  // tags that protect the "<" do not count towards the width.
  EXPECT_TRUE(t.contains(QStringLiteral("<e>1      Suco <ignorar_tags><</ignorar_tags>corte_total\r\n       >"))) << t.toStdString();  // 24 - 7 a piece
}

TEST(QuantidadeProducao, AQuantityIsShownAsLaunchedAndAShareAsItsFraction) {
  // Quantities keep up to three decimals without trailing zeros or a thousands separator, so
  // 2.0004 becomes "2" and 1000 stays "1000". A share accepts an approximate third (0.3333 gives
  // "1/3"), and one that matches no fraction, such as 0.35, gives an empty text.
  const struct {
    double quantidade;
    bool fracionado;
    const char* texto;
  } casos[] = {
      {1, false, "1"},       {2, false, "2"},        {0.5, false, "0,5"},   {1.5, false, "1,5"},
      {0.35, false, "0,35"}, {2.125, false, "2,125"}, {1000, false, "1000"}, {2.0004, false, "2"},
      {0.5, true, "1/2"},    {0.3333, true, "1/3"},  {0.25, true, "1/4"},   {0.35, true, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(QuantidadePedidoProducao(c.quantidade, c.fracionado), QString::fromUtf8(c.texto))
        << c.quantidade << (c.fracionado ? " fracionado" : "");
}

// Rounded to whole units, half a portion went to the kitchen as one and 0.35 kg
// as nothing.
TEST_F(ImpressaoProducao, EveryTicketLayoutPrintsTheQuantityLaunched) {
  const double quantidades[] = {1, 2, 0.5, 1.5, 0.35, 2.125};
  const QStringList textos = {"1", "2", "0,5", "1,5", "0,35", "2,125"};
  int venda = 0;
  // Number of bytes seen before the current layout. The printer's log keeps growing, so cutting it
  // here separates the tickets of the two layouts.
  std::size_t antes = 0;
  for (bool expandido : {false, true}) {
    SCOPED_TRACE(expandido ? "expandida" : "48 colunas");
    GravaConfigLogico("ckImpressaoProducaoExpandido", expandido);
    ++venda;
    Venda(venda, "D", 200 + venda);
    for (int i = 0; i < 6; ++i) Linha(venda, i + 1, 14, 2, quantidades[i]);
    prod->TmImpMobileTimer();
    ASSERT_TRUE(msgs.mensagens.empty());
    const std::string tudo = cozinha.Bytes();
    const std::string k = tudo.substr(antes);
    antes = tudo.size();
    // Expanded letters are twice as wide, so a 48-column line holds 24 of them. The padding built
    // below follows that width.
    const int largura = expandido ? 24 : 48;
    for (const QString& q : textos)
      EXPECT_EQ(Conta(k, (q.leftJustified(7) + QStringLiteral("Suco").leftJustified(largura - 7)).toStdString()), 1)
          << q.toStdString();
    // Together with the six matches above, a total of six shows that no line was printed a second
    // time with some other quantity.
    EXPECT_EQ(Conta(k, "Suco"), 6);
  }

  // The report ticket takes the same quantities.
  ++venda;
  Venda(venda, "D", 200 + venda);
  for (int i = 0; i < 6; ++i) Linha(venda, i + 1, 14, 2, quantidades[i]);
  GravaConfigInteiro("CXMODOIMPCOZINHA", 0);
  QStringList impressas;
  // Checks the quantities in the data handed to the report and again in the texts of the first
  // page, so a rounding in either step would show.
  prod->ImprimeRelatorio = [&](const TPedidoProducao& p, const QString&, const QString& sDataHora, int) {
    for (const TLinhaPedidoProducao& l : p.linhas) impressas << l.quantidade;
    const QStringList pagina = PreparaRelatorio(RelatorioPedidoProducao(p, sDataHora)).at(0).Textos();
    for (const QString& q : textos) EXPECT_TRUE(pagina.contains(q)) << q.toStdString();
  };
  prod->TmImpMobileTimer();
  // Compares the whole list, so the order of the lines is checked as well as their number.
  EXPECT_EQ(impressas, textos);
}

TEST_F(ImpressaoProducao, ALiveClaimOfAnotherStationIsLeftAloneAndAnAbandonedOneIsTakenOver) {
  Venda(1, "M", 101);
  Linha(1, 1, 10, 2, 1);
  Venda(2, "B", 102);
  Linha(2, 1, 11, 2, 1);
  // Sale 1 is claimed now and sale 2 was claimed six minutes ago. Both times come from the
  // database's clock, so the test does not depend on this machine's clock agreeing with it.
  tdb.Exec("update vendaitem set impressao_reserva = 'outra', impressao_reserva_em = localtimestamp where ven_001 = 1;"
           "update vendaitem set impressao_reserva = 'morta',"
           " impressao_reserva_em = localtimestamp - interval '6 minutes' where ven_001 = 2");
  prod->TmImpMobileTimer();
  const std::string k = cozinha.Bytes();
  EXPECT_EQ(Conta(k, "Fil\xE9"), 0);
  EXPECT_EQ(Conta(k, "Risoto"), 1);
  // Still due and still claimed: the tick neither printed the line nor cleared the other station's
  // claim. Sale 2 below was printed and its old claim removed.
  EXPECT_EQ(Marcas(1), QStringList({"1:N/S/1*"}));
  EXPECT_EQ(Marcas(2), QStringList({"1:S/N/0"}));
}

TEST_F(ImpressaoProducao, TwoStationsTickingAtOnceOnTheirOwnConnectionsPrintEveryLineOnce) {
  // Both places and both stations print here, so one stream of bytes holds every ticket and a
  // duplicate shows whichever station or place it came from.
  ImpressoraTCPVarias compartilhada;
  Perfil("COZINHA", compartilhada.Endereco());
  Perfil("BAR", compartilhada.Endereco());
  for (int v = 1; v <= 12; ++v) {
    Venda(v, "D", 1000 + v);
    for (int i = 1; i <= 6; ++i) Linha(v, i, 10 + i % 5, i % 2 ? 2 : 3, 1, ("L" + std::to_string(v * 100 + i) + "#").c_str());
  }
  // Acts as a starting gate: each thread connects first and then waits for the other, so the two
  // runs overlap instead of one finishing while the other is still connecting.
  std::atomic<int> prontos{0};
  auto estacao = [&](const QString& nome) {
    {
      // A Qt connection may be used only in the thread that created it, so each station opens its
      // own. The inner block destroys the connection and its users before removeDatabase is
      // called.
      QSqlDatabase c = tdb.Open(nome);
      TServicosMenu servicos(c);
      TImpressaoProducao p(servicos);
      ++prontos;
      while (prontos < 2) std::this_thread::yield();
      p.ImprimePedidoProducao();
    }
    QSqlDatabase::removeDatabase(nome);
  };
  std::thread a(estacao, QStringLiteral("estacao_a"));
  std::thread b(estacao, QStringLiteral("estacao_b"));
  a.join();
  b.join();
  EXPECT_TRUE(msgs.mensagens.empty());
  const std::string bytes = compartilhada.Bytes();
  for (int v = 1; v <= 12; ++v)
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(Conta(bytes, "OBS.: L" + std::to_string(v * 100 + i) + "#"), 1) << v << "/" << i;
  TQuery q(db);
  AbreSQL(q, QStringLiteral("select count(*) from vendaitem where ite_008 = 'S' and impressao_reserva is null"));
  // 12 sales of 6 lines. A line that neither station printed, or whose claim was left behind,
  // would lower this number.
  EXPECT_EQ(q.Fields(0).AsInteger(), 72);
}

TEST_F(ImpressaoProducao, ATickNeverStartsWhileThePreviousRunsAndTheTimerWaitsForTheRun) {
  QTimer timer;
  timer.setInterval(4000);
  timer.start();
  // Given to the printing object so that it can stop the timer for the length of a run and start
  // it again afterwards. The test makes the ticks itself and watches the timer's state.
  prod->TmImpMobile = &timer;
  GravaConfigInteiro("CXMODOIMPCOZINHA", 0);
  int relatorios = 0;
  prod->ImprimeRelatorio = [&](const TPedidoProducao&, const QString&, const QString&, int) {
    ++relatorios;
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(prod->Executando());
    // As a screen would call it from a nested event loop.
    tdb.Exec("update vendaitem set ite_011 = 'S' where ven_001 = 1");
    prod->TmImpMobileTimer();
  };
  Venda(1, "M", 101);
  Linha(1, 1, 10, 2, 1);
  prod->TmImpMobileTimer();
  EXPECT_EQ(relatorios, 1);
  EXPECT_TRUE(timer.isActive());
  EXPECT_FALSE(prod->Executando());

  // Production printing off: nothing is read.
  GravaConfigLogico("CKIMPRIMEPEDIDOSCOZINHA", false);
  // The line is due, so the missing report can be explained only by the setting that was switched
  // off.
  Linha(1, 2, 10, 2, 1);
  prod->TmImpMobileTimer();
  EXPECT_EQ(relatorios, 1);
}

TEST_F(ImpressaoProducao, ATickIssuesTheSameStatementsForOneLineAsForTwoHundred) {
  Venda(1, "M", 101);
  Linha(1, 1, 10, 2, 1);
  prod->TmImpMobileTimer();
  // The baseline is one line in one ticket. The second tick has 20 sales of 10 lines across both
  // places and must cost the same, so a query added per line, sale or ticket makes this test fail.
  const int poucas = prod->ConsultasUltimaExecucao();
  for (int v = 2; v <= 21; ++v) {
    Venda(v, "D", 100 + v);
    for (int i = 1; i <= 10; ++i) Linha(v, i, 10 + i % 5, 2 + i % 2, 1);
  }
  prod->TmImpMobileTimer();
  EXPECT_EQ(prod->ConsultasUltimaExecucao(), poucas);
  EXPECT_LE(poucas, 6);
}

TEST_F(ImpressaoProducao, TheDemoStationPrintsTheKitchenAndBarTicketsIntoItsFiles) {
  // A fresh station: no settings or profiles yet.
  ASSERT_TRUE(QDir(CaminhoPrograma("CONF")).removeRecursively());
  // Has to supply the settings and profiles that SetUp wrote and the line above deleted. If one
  // were missing, the tick would not produce both files.
  ASSERT_TRUE(GravaEstacaoDemo());
  Venda(1, "M", 101);
  Linha(1, 1, 10, 2, 1);
  Linha(1, 2, 12, 3, 2);
  prod->TmImpMobileTimer();
  EXPECT_TRUE(msgs.mensagens.empty());
  // A ticket file that does not exist reads as empty text. The positive checks on k and b
  // therefore fail first, and the checks for absent text do not pass for lack of a file.
  auto le = [](const char* perfil) {
    QFile f(PastaImpressoesDemo() + "/" + perfil + ".TXT");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  const QString k = le("COZINHA"), b = le("BAR");
  EXPECT_TRUE(k.contains("Filé à parmegiana", Qt::CaseInsensitive)) << k.toStdString();
  EXPECT_FALSE(k.contains("Caipirinha", Qt::CaseInsensitive));
  EXPECT_TRUE(b.contains("Caipirinha", Qt::CaseInsensitive)) << b.toStdString();
  // 0x1B is ESC, the byte that starts ESC/POS commands.
  EXPECT_FALSE(k.contains(QChar(0x1B))) << "plain text, no printer commands";
  EXPECT_EQ(Marcas(1), QStringList({"1:S/N/0", "2:S/N/0"}));
}

TEST_F(ImpressaoProducao, MobilePreBillsPrintOnceAndAFailedOneIsTriedAgainAtTheNextTick) {
  // The cashier's pre-bill goes to the same loopback printer as the kitchen, so it is read from
  // cozinha.Bytes().
  Perfil("CAIXA", cozinha.Endereco());
  GravaConfigInteiro("CXMODOIMPCAIXA", 1);
  GravaConfigInteiro("EDTXMESA", 10);  // the table's service fee, in percent
  tdb.Exec("insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'DINHEIRO', 1)");
  Venda(1, "M", 101);
  Linha(1, 1, 10, 2, 2);
  // Marking the line as printed keeps a kitchen ticket out of the bytes. The bill is 2 x 29,90 =
  // 59,80, plus 10% service 5,98 = 65,78; less the advance of 20,00 that leaves 45,78, or 22,89
  // for each of the 2 people.
  tdb.Exec("update vendaitem set ite_011 = 'N', ite_008 = 'S', ite_005 = 59.8, ite_003 = 29.9, ite_002 = 2;"
           "update venda set sit_001 = 21, imprimir_prefechamento_mobile = true, nro_pessoas = 2,"
           " ven_004 = '2026-03-14 19:05' where ven_001 = 1;"
           "insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor) values (1, 1, 1, 20)");
  prod->TmImpMobileTimer();
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.at(0).texto.toStdString();
  const std::string b = cozinha.Bytes();
  EXPECT_NE(b.find("MESA 05"), std::string::npos);
  EXPECT_NE(b.find("Cliente:    "), std::string::npos);
  EXPECT_NE(b.find("Fil\xE9 \xE0 parmegiana          29,90  2,000    59,80"), std::string::npos);
  EXPECT_NE(b.find("Taxa de servi\xE7o (+)...................:     5,98"), std::string::npos);
  EXPECT_NE(b.find("TOTAL PEDIDO    R$ 65,78"), std::string::npos);
  // Each pays half of what the advance leaves.
  EXPECT_NE(b.find("Total por pessoa: R$22,89"), std::string::npos);
  EXPECT_NE(b.find("DINHEIRO                                   20,00"), std::string::npos);
  EXPECT_NE(b.find("PAGAMENTO PENDENTE                         45,78"), std::string::npos);
  EXPECT_EQ(b.find("TROCO"), std::string::npos);
  // Starts with the opposite of the expected value, so a query that returned nothing would not
  // pass. The later reads rely on the same thing, since the variable changes value from one check
  // to the next.
  bool pedido = true;
  BuscaBoolean(pedido, QStringLiteral("select imprimir_prefechamento_mobile from venda where ven_001 = 1"));
  EXPECT_FALSE(pedido);

  // A print that fails keeps the request: it is tried at every tick and its
  // failure shown once.
  QFile::remove(ArquivoPerfilImpressora("CAIXA"));
  tdb.Exec("update venda set imprimir_prefechamento_mobile = true where ven_001 = 1");
  prod->TmImpMobileTimer();
  prod->TmImpMobileTimer();
  // Two ticks failed and one message was recorded, so a printer that stays off does not bring up a
  // message at each tick.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith("Erro ao iniciar a impressora!"));
  BuscaBoolean(pedido, QStringLiteral("select imprimir_prefechamento_mobile from venda where ven_001 = 1"));
  EXPECT_TRUE(pedido);
  EXPECT_EQ(Conta(cozinha.Bytes(), "TOTAL PEDIDO"), 1);

  // Once the printer is back, the next tick prints it, once.
  Perfil("CAIXA", cozinha.Endereco());
  prod->TmImpMobileTimer();
  prod->TmImpMobileTimer();
  EXPECT_EQ(Conta(cozinha.Bytes(), "TOTAL PEDIDO"), 2);
  EXPECT_EQ(msgs.mensagens.size(), 1u);
  BuscaBoolean(pedido, QStringLiteral("select imprimir_prefechamento_mobile from venda where ven_001 = 1"));
  EXPECT_FALSE(pedido);

  // A print that throws is given back the same way, its failure shown once.
  int tentativas = 0;
  // Replaces the real printing. It fails twice and then succeeds, so of the four ticks below two
  // give the request back, the third completes it and the fourth finds nothing: 3 attempts and one
  // new message.
  prod->ImprimeVendaMobile = [&](int) -> bool {
    if (++tentativas < 3) throw Exception("sem papel");
    return true;
  };
  tdb.Exec("update venda set imprimir_prefechamento_mobile = true where ven_001 = 1");
  for (int i = 0; i < 4; ++i) prod->TmImpMobileTimer();
  EXPECT_EQ(tentativas, 3);
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[1].texto,
            "Não foi possível imprimir o pré-fechamento da venda 1\r\nDetalhes do erro: sem papel");
}

}  // namespace
