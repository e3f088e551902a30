/*
 * Turns marketplace events into delivery sales: a poll reads the waiting events, fetches the
 * details of new orders and matches their lines and options with the company's registers. Orders,
 * lines, options and events sit in four lists joined by correlationId, and an option also carries
 * the list position of its line. Confirming settles customer, products and extras in the database
 * first, then calls the marketplace, writes the sale in one transaction and acknowledges the
 * events last. Remote calls after sign-in go through one wrapper that renews a refused token. A
 * shared busy flag keeps actions from overlapping, so a method that takes it must not be called by
 * one still holding it.
 */
#include "uControleIFOODRegras.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <map>
#include <set>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uCaminhos.h"
#include "uConsultaIFood.h"
#include "uDetalheIFood.h"
#include "uDinheiro.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uNumerador.h"

namespace {

const QString kTituloIFood = QStringLiteral("IFood");
// Starts with a line break because it is appended to the sentence that gives the reason.
const QString kImportacaoCancelada = QStringLiteral("\nImportação cancelada!");

// Marks the rules busy for one user action; a second action while the first one
// waits on the network (the window keeps serving events) finds it busy and ends.
struct TOcupacaoIFood {
  // livre_ records whether this guard was the one that raised the flag. A guard built while the
  // flag is up leaves it alone and does not lower it on destruction, so the outer action stays
  // marked busy until its own end.
  explicit TOcupacaoIFood(bool& flag) : flag_(flag), livre_(!flag) {
    if (livre_) flag_ = true;
  }
  ~TOcupacaoIFood() {
    if (livre_) flag_ = false;
  }
  bool Livre() const { return livre_; }
  bool& flag_;
  bool livre_;
};

QString TextoUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Day and time of an event as written in its ISO text, no time-zone conversion.
QDate DataEventoIFood(const std::string& criado) {
  // Reads fixed positions: year at 0, month at 5, day at 8. Text that is too short yields zeros
  // and therefore an invalid QDate, not an exception.
  const QString t = TextoUtf8(criado);
  return QDate(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
}
QTime HoraEventoIFood(const std::string& criado) {
  const QString t = TextoUtf8(criado);
  // The time starts at position 11, after the date and its separator: "19:45:30" there gives 19,
  // 45 and 30. Any offset or fraction behind it is ignored.
  return QTime(t.mid(11, 2).toInt(), t.mid(14, 2).toInt(), t.mid(17, 2).toInt());
}

// Strict on purpose for its callers: " 12 " gives 12, while "12a" or a blank code throws. In
// LerDetalhe that exception is what stops the reading and marks the order as incomplete.
qint64 InteiroIFood(const QString& texto) {
  bool ok = false;
  const qint64 n = texto.trimmed().toLongLong(&ok);
  if (!ok) throw EConvertError("'" + texto.toStdString() + "' is not a valid integer value");
  return n;
}

// ":p0, :p1, ..." for a list of values bound in order.
QString ListaParametrosIFood(const QString& prefixo, int quantidade) {
  // Prefix "c" with 3 values gives ":c0, :c1, :c2". A count of zero gives empty text, which would
  // make "in ()" invalid SQL, so the callers leave before building the query when their list is
  // empty.
  QStringList nomes;
  for (int i = 0; i < quantidade; ++i) nomes << ":" + prefixo + QString::number(i);
  return nomes.join(", ");
}

QString ErroCom(const QString& mensagem, const QString& detalhe) { return mensagem + "\n" + detalhe; }

}  // namespace

// Keeps the ASCII digits alone, so "(11) 5555-0100" becomes "1155550100" and differently
// punctuated numbers can be compared.
QString DigitosFone(const QString& fone) {
  QString d;
  for (QChar c : fone)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// Equal digits match at any length. Otherwise the shorter number must be the ending of the longer
// one and have at least kDigitosFoneFinal digits, so "1155550100" can match "55550100" when 8
// digits reach that minimum. An empty number matches nothing, not even another empty one.
bool FoneCorresponde(const QString& foneCadastro, const QString& fonePedido) {
  const QString a = DigitosFone(foneCadastro), b = DigitosFone(fonePedido);
  if (a.isEmpty() || b.isEmpty()) return false;
  if (a == b) return true;
  const QString& curto = a.size() < b.size() ? a : b;
  const QString& longo = a.size() < b.size() ? b : a;
  return curto.size() >= kDigitosFoneFinal && longo.endsWith(curto);
}

namespace {

// Registrations an import makes (customer, product, extra) are serialized per
// company for the transaction: a second station confirming the same order at
// the same time waits here and then finds the first one's row.
void TravaCadastrosIFood() {
  // The lock belongs to the transaction and is released when that ends, so this must run inside an
  // open one and before the search whose result it protects. Customers, products, extras and sales
  // share the same key, so they wait for each other within a company.
  ExecutaSQLParametros("select pg_advisory_xact_lock(hashtext('cadastro_ifood'), :emp)", QVariantList{SessaoAtual.iEmp});
}

// An active customer of the company with the phone, 0 when none.
int ClienteAtivoComFone(const QString& telefone) {
  // Works in two steps: SQL narrows the customers by the last digits, then FoneCorresponde decides
  // on the full numbers. Without a digit in the phone there is no search, because the pattern
  // would become "%%" and fit every customer.
  const QString digitos = DigitosFone(telefone);
  if (digitos.isEmpty()) return 0;
  TQuery q;
  QString colunas;
  for (const char* c : {"cli_012", "cli_013", "cli_014", "celular1", "celular2"}) {
    if (!colunas.isEmpty()) colunas += " or ";
    // The stored phone is stripped to digits in SQL as well, since the pattern holds digits only;
    // coalesce turns a null column into text that can be compared.
    colunas += QStringLiteral("regexp_replace(coalesce(%1, ''), '[^0-9]', '', 'g') like :fone").arg(c);
  }
  AbreSQL(q,
          "select cli_001, cli_012, cli_013, cli_014, celular1, celular2 from clientes where emp_001 = :emp_001"
          " and sit_001 = 4 and (" + colunas + ") order by cli_001",
          {SessaoAtual.iEmp, "%" + digitos.right(kDigitosFoneFinal) + "%"});
  // Rows come by ascending cli_001, so when several customers share the phone the lowest code is
  // returned.
  for (; !q.Eof(); q.Next())
    for (const char* c : {"cli_012", "cli_013", "cli_014", "celular1", "celular2"})
      if (FoneCorresponde(q.FieldByName(c).AsString(), telefone)) return q.FieldByName("cli_001").AsInteger();
  return 0;
}

}  // namespace

int CadastraClienteDoPedido(const TPedidoIFood& p) {
  // The lock comes before the search: searching first would let two stations both find nobody and
  // both insert. The result is a cli_001 in either case, existing or new.
  TransacaoBanco t;
  TravaCadastrosIFood();
  // Another station confirming an order of the same customer may have
  // registered them since this one searched.
  if (const int existente = ClienteAtivoComFone(p.telefone)) {
    t.Commit();
    return existente;
  }
  const int id = ProximoCodigo("clientes", "cli_001", SessaoAtual.iEmp, "emp_001");
  // An order without a customer name still gets a readable register entry. The texts below are cut
  // to fixed lengths, so a long marketplace value is stored shortened.
  const QString nome = p.cliente.trimmed().isEmpty() ? QStringLiteral("CLIENTE IFOOD") : p.cliente.trimmed();
  ExecutaSQLParametros(
      "insert into clientes (cli_001, emp_001, cli_002, cli_012, cep_004, cli_008, cep_003, cep_002, sit_001, "
      "usu_001_1, dat_001_1) values (:cli_001, :emp_001, :cli_002, :cli_012, :cep_004, :cli_008, :cep_003, "
      ":cep_002, 4, :usu_001_1, localtimestamp)",
      {id, SessaoAtual.iEmp, nome.left(80), p.telefone.left(20), p.endereco.left(125), p.nrendereco.left(20),
       p.bairro.left(125), p.cep.left(9), SessaoAtual.iUsuario});
  t.Commit();
  return id;
}

TControleIFOODRegras::TControleIFOODRegras(TConfiguracaoIFood configuracao, QString* tokenMonitor)
    : api_(std::move(configuracao)), tokenMonitor_(tokenMonitor) {
  // Starts with the monitor's current token. The pointer is kept and written through later, so the
  // string it points to must outlive this object.
  if (tokenMonitor_) token_ = *tokenMonitor_;
}

TControleIFOODRegras::~TControleIFOODRegras() = default;

// Every token change in this code passes here, which keeps the monitor's copy equal to token_. An
// empty token is passed on too, after a failed sign-in.
void TControleIFOODRegras::AtualizaToken(const QString& token) {
  token_ = token;
  if (tokenMonitor_) *tokenMonitor_ = token;
}

bool TControleIFOODRegras::Conectado() {
  // Shows the warning itself, so callers just end their action on false.
  if (api_.Conectado()) return true;
  MostraAviso("Verifique a conexão com a internet!");
  return false;
}

bool TControleIFOODRegras::GerarToken() {
  // Takes the busy flag for its own duration and returns false if it is already up. A caller must
  // therefore run this before creating its own guard, as the poll, confirm and reject actions do.
  TOcupacaoIFood ocupacao(ocupado_);
  if (!ocupacao.Livre()) return false;
  if (!Conectado()) {
    AtualizaToken({});
    return false;
  }
  try {
    AtualizaToken(api_.GerarToken(LerCredenciaisIFood(SessaoAtual.iEmp)));
    return true;
  } catch (const std::exception& e) {
    // A failed sign-in clears the token so that neither this window nor the monitor goes on with
    // the previous one.
    AtualizaToken({});
    MostraErro(ErroCom("Atenção! ocorreu um erro na autenticação do IFood: ", QString::fromUtf8(e.what())),
               kTituloAtencao);
    return false;
  }
}

TRespostaIFood TControleIFOODRegras::ComToken(const std::function<TRespostaIFood(const QString&)>& chamada) {
  // The call receives the token as an argument, so the repeat below uses the new one. It may run
  // twice and must therefore tolerate being repeated.
  TRespostaIFood r = chamada(token_);
  // One renewal and one repeat at most: a second 401 goes back to the caller as the answer. The
  // renewal asks api_ directly because GerarToken would refuse while the caller's guard holds the
  // busy flag.
  if (r.Respondeu && r.Status == 401) {
    try {
      AtualizaToken(api_.GerarToken(LerCredenciaisIFood(SessaoAtual.iEmp)));
    } catch (const std::exception&) {
      // When the renewal fails, the caller gets the original 401 answer and reports that; the old
      // token stays in place.
      return r;
    }
    r = chamada(token_);
  }
  return r;
}

void TControleIFOODRegras::ConsultarPedidos() {
  // GerarToken raises and lowers the flag itself, so the guard for the rest of the poll can only
  // be created once it has returned.
  if (ocupado_ || !GerarToken()) return;
  TOcupacaoIFood ocupacao(ocupado_);
  if (!Conectado()) return;

  const TRespostaIFood r =
      ComToken([this](const QString& t) { return api_.ConsultarPedidos(t, TOrigemPolling::JanelaIFood); });
  if (!r.Sucesso()) {
    if (r.Respondeu) {
      // The log's folder is the installation's: where it is missing nothing is
      // written and the answer is not shown.
      QFile log(CaminhoPrograma("log\\ifood\\erro_polling_ifod.jos"));
      if (log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        log.write(QByteArray::number(r.Status) + QByteArray::fromStdString(r.Corpo) + "\n");
        log.close();
        Mensagens().Mostra(QString(), "Atenção ocorreu um erro no polling " + TextoUtf8(r.Corpo),
                           IconeMensagem::Nenhum);
      }
    }
    // A 404 answer is told to the user as "no orders" instead of an error. Both outcomes leave the
    // lists as they were.
    if (r.Respondeu && r.Status == 404)
      MostraInformacao("Não há pedidos disponíveis!");
    else
      MostraErro(ErroCom("Atenção! ocorreu um erro ao pesquisar pedidos do IFood: ", r.Descricao()), kTituloAtencao);
    return;
  }

  std::unique_ptr<TRootClass> raiz;
  try {
    // A success without content (no events waiting) is an empty list.
    raiz = QByteArray::fromStdString(r.Corpo).trimmed().isEmpty() ? std::make_unique<TRootClass>()
                                                                   : LerEventosIFood(r.Corpo);
  } catch (const std::exception& e) {
    MostraErro(ErroCom("Atenção! ocorreu um erro ao pesquisar pedidos do IFood: ", QString::fromUtf8(e.what())),
               kTituloAtencao);
    return;
  }

  // Orders of the answer that are already sales: never listed again, and their
  // events are acknowledged (the sale is committed), so they stop coming back.
  std::set<QString> importados;
  {
    QStringList refs;
    for (const auto& e : raiz->dadospedido.pedido) refs << TextoUtf8(e.correlationId);
    // Several events can belong to one order, so each reference is bound once; an empty one
    // identifies no order and is dropped.
    refs.removeDuplicates();
    refs.removeAll(QString());
    if (!refs.isEmpty()) {
      QVariantList valores{SessaoAtual.iEmp};
      for (const auto& ref : refs) valores << ref;
      TQuery q;
      AbreSQL(q,
              "select correlation_id_ifood from venda where emp_001 = :emp_001 and correlation_id_ifood in (" +
                  ListaParametrosIFood("r", int(refs.size())) + ")",
              valores);
      for (; !q.Eof(); q.Next()) importados.insert(q.Fields(0).AsString());
    }
  }

  for (const auto& e : raiz->dadospedido.pedido) {
    TEventoIFood ev{TextoUtf8(e.id), TextoUtf8(e.code), TextoUtf8(e.correlationId), DataEventoIFood(e.createdAt),
                    HoraEventoIFood(e.createdAt)};
    // Every event is kept, whatever its code, because ReconhecerEventos later collects the ids of
    // all events of an order from this list.
    eventos_.push_back(ev);
    // Only a PLACED event opens an order in the window, and not when a sale for it already exists.
    if (ev.code != "PLACED" || importados.count(ev.correlationId)) continue;
    // An order already listed is not read again; a second reading would append its lines and
    // options once more.
    const bool listado = std::any_of(pedidos_.begin(), pedidos_.end(),
                                     [&](const TPedidoIFood& p) { return p.correlationId == ev.correlationId; });
    if (listado) continue;
    TPedidoIFood p;
    p.id = ev.id;
    p.code = ev.code;
    p.correlationId = ev.correlationId;
    p.data = ev.data;
    p.hora = ev.hora;
    // A failure in one order does not stop the others. The order is listed anyway with
    // leitura_incompleta filled, and that text makes ConfirmarPedido refuse it.
    try {
      DetalhesPedido(p);
    } catch (const std::exception& erro) {
      // LerDetalhe may already have named the item that failed; that more precise text is kept.
      if (p.leitura_incompleta.isEmpty()) p.leitura_incompleta = "Os detalhes do pedido não foram lidos.";
      MostraErro(ErroCom("Atenção! ocorreu um erro ao pesquisar pedidos (detalhes) do IFood: ",
                         QString::fromUtf8(erro.what())),
                 kTituloAtencao);
    }
    pedidos_.push_back(std::move(p));
  }
  // Runs after the loop because the events of these orders must already be in eventos_ for their
  // ids to be found. It then removes them from that list.
  for (const QString& ref : importados) ReconhecerEventos(ref);

  // Sorting moves orders, so an index taken before a poll may point to another order afterwards.
  // Within one day they follow shortReference as a number: 9 comes before 10.
  std::stable_sort(pedidos_.begin(), pedidos_.end(), [](const TPedidoIFood& a, const TPedidoIFood& b) {
    return a.data != b.data ? a.data < b.data : a.shortReference < b.shortReference;
  });
  std::stable_sort(eventos_.begin(), eventos_.end(), [](const TEventoIFood& a, const TEventoIFood& b) {
    return a.data != b.data ? a.data < b.data : a.hora < b.hora;
  });
}

void TControleIFOODRegras::DetalhesPedido(TPedidoIFood& pedido) {
  const TRespostaIFood r =
      ComToken([&](const QString& t) { return api_.DetalhesPedido(t, pedido.correlationId); });
  // Failure travels as an exception, so the poll handles a refused request and unreadable details
  // in one catch.
  if (!r.Sucesso()) throw EIFood(r.Descricao(), r);
  const auto det = TDetClass::FromJsonString(r.Corpo);
  LerDetalhe(pedido, *det);
}

void TControleIFOODRegras::LerDetalhe(TPedidoIFood& p, const TDetClass& det) {
  // Converted first: a reference that is not a number throws before any other field is filled or
  // any line is added.
  p.shortReference = int(InteiroIFood(TextoUtf8(det.shortReference)));
  p.cliente = TextoUtf8(det.customer.name);
  p.telefone = TextoUtf8(det.customer.phone);
  p.endereco = TextoUtf8(det.deliveryAddress.streetName);
  p.nrendereco = TextoUtf8(det.deliveryAddress.streetNumber);
  p.bairro = TextoUtf8(det.deliveryAddress.neighborhood);
  p.cep = TextoUtf8(det.deliveryAddress.postalCode);
  p.total = det.totalPrice;
  p.delivery = det.deliveryFee;

  // This text stays unless the first payment has a numeric code found in the company's payment
  // methods. Further payments of the order are not looked at.
  p.forma = "N/C";
  if (!det.payments.empty()) {
    const QString codigo = TextoUtf8(det.payments.front().code).trimmed();
    bool inteiro = false;
    const int forma = codigo.toInt(&inteiro);
    QString descricao;
    // The tests run left to right, so a code that is not a number or does not fit an int never
    // reaches the query.
    if (TextoEhNumero(codigo) && inteiro &&
        BuscaString(descricao,
                    "select for_002 as descricaoforma from formapgto where for_001 = :for_001 and emp_001 = :emp_001",
                    {}, false, {forma, SessaoAtual.iEmp}))
      p.forma = descricao;
  }

  // Lines are matched against the registers also when an item stops the reading:
  // the order is listed with the lines read before it.
  int posicao = int(std::count_if(produtos_.begin(), produtos_.end(),
                                  [&](const TProdutoIFood& l) { return l.correlationId == p.correlationId; }));
  // Holds the name of the item or option being read, so that the catch block can tell the user
  // where the reading stopped.
  QString lendo;
  try {
    for (const auto& item : det.items) {
      lendo = TextoUtf8(item.name);
      TProdutoIFood linha;
      linha.correlationId = p.correlationId;
      linha.codigo = TextoUtf8(item.externalCode).trimmed();
      // Converted before the line is stored, so an item with an unreadable code leaves no line
      // behind, while those before it stay.
      linha.externalCode = InteiroIFood(linha.codigo);
      linha.descricao = TextoUtf8(item.name);
      linha.quantidade = item.quantity;
      linha.valor_unitario = item.price;
      linha.valor_acrescimo = item.subItemsPrice;
      linha.valor_total = item.totalPrice;
      // Position within the order, counted on from the lines already held: with none there, three
      // items get 0, 1 and 2. It ties options to their line even when two lines carry the same
      // product.
      linha.idlista = posicao++;
      produtos_.push_back(linha);
      // A line without options gets a placeholder row for display. It is marked as found so that
      // the matching and the registration of extras pass over it.
      if (item.subItems.empty()) {
        TOpcionalIFood sem;
        sem.flag_encontrado = true;
        sem.correlationId = p.correlationId;
        sem.externalCodeMestre = linha.externalCode;
        sem.descricao = sem.descricaoabrev = "Sem opcionais";
        sem.idlista = linha.idlista;
        opcionais_.push_back(sem);
      }
      for (const auto& sub : item.subItems) {
        lendo = TextoUtf8(sub.name);
        TOpcionalIFood o;
        o.correlationId = p.correlationId;
        o.externalCodeMestre = linha.externalCode;
        o.idlista = linha.idlista;
        o.codigo = TextoUtf8(sub.externalCode).trimmed();
        // By now the line itself is stored. An unreadable option code therefore leaves the line
        // with only part of its options, one reason why an incomplete order must not be imported.
        o.externalCodeOpc = InteiroIFood(o.codigo);
        o.valor = sub.price;
        o.descricaoabrev = TextoUtf8(sub.name);
        o.descricao = "Opcional: " + o.descricaoabrev;
        opcionais_.push_back(o);
      }
    }
  } catch (...) {
    // Set before rethrowing so the poll finds the text already filled. Matching still runs,
    // because what was read is shown in the window.
    p.leitura_incompleta = "O item " + lendo + " do pedido não pôde ser lido.";
    ProcuraProdutos(p.correlationId, true);
    ProcuraOpcionais(p.correlationId, true);
    throw;
  }
  ProcuraProdutos(p.correlationId, true);
  ProcuraOpcionais(p.correlationId, true);
}

// Matches the order's unmatched lines with the company's products by reference
// code, in one query. A line first read takes the product's description,
// production place and status; a line matched later (a product just registered)
// only its id.
void TControleIFOODRegras::ProcuraProdutos(const QString& correlationId, bool completo) {
  QStringList codigos;
  for (const auto& l : produtos_)
    if (l.correlationId == correlationId && !l.flag_encontrado) codigos << l.codigo;
  // Two lines of one product need a single parameter; the loop further down still fills both
  // lines.
  codigos.removeDuplicates();
  if (codigos.isEmpty()) return;
  QVariantList valores{SessaoAtual.iEmp};
  for (const auto& c : codigos) valores << c;
  TQuery q;
  AbreSQL(q,
          "select mat_001, mat_003, mat_021, sit_001, mat_004 from materiais where emp_001 = :emp_001 and mat_004 in (" +
              ListaParametrosIFood("c", int(codigos.size())) + ") order by mat_001",
          valores);
  struct Produto {
    int id, impressora, situacao;
    QString descricao;
  };
  // emplace keeps the first row of a repeated code. With rows ordered by mat_001, products 12 and
  // 30 both carrying code "501" resolve to 12.
  std::map<QString, Produto> achados;
  for (; !q.Eof(); q.Next())
    achados.emplace(q.FieldByName("mat_004").AsString(),
                    Produto{q.FieldByName("mat_001").AsInteger(), q.FieldByName("mat_021").AsInteger(),
                            q.FieldByName("sit_001").AsInteger(), q.FieldByName("mat_003").AsString()});
  for (auto& l : produtos_) {
    if (l.correlationId != correlationId || l.flag_encontrado) continue;
    auto it = achados.find(l.codigo);
    if (it == achados.end()) continue;
    l.idproduto = it->second.id;
    l.flag_encontrado = true;
    // Only the first reading replaces description, production place and status; later passes keep
    // what the line already shows.
    if (completo) {
      l.descricao = it->second.descricao;
      l.impressora = it->second.impressora;
      l.situacao = it->second.situacao;
    }
  }
}

// Matches the order's unmatched options with the company's extras: by the
// marketplace code kept on an extra the import registered, else by the extra's
// own key (the merchant gives the marketplace the key as the option's code).
void TControleIFOODRegras::ProcuraOpcionais(const QString& correlationId, bool completo) {
  QStringList codigos;
  QList<qint64> chaves;
  for (const auto& o : opcionais_)
    if (o.correlationId == correlationId && !o.flag_encontrado && o.externalCodeOpc > 0) {
      // The code is collected both as text and as number, because the two lookups differ: "007" is
      // searched as "007" in codigo_ifood and as 7 among the keys. Both lists are filled together,
      // so one is empty only if the other is.
      if (!codigos.contains(o.codigo)) codigos << o.codigo;
      if (!chaves.contains(o.externalCodeOpc)) chaves << o.externalCodeOpc;
    }
  if (codigos.isEmpty()) return;
  QVariantList valores{SessaoAtual.iEmp};
  for (const auto& c : codigos) valores << c;
  for (qint64 k : chaves) valores << k;
  TQuery q;
  AbreSQL(q,
          "select id_opcional, descricao, codigo_ifood from opcional where id_empresa = :id_empresa and "
          "(codigo_ifood in (" + ListaParametrosIFood("c", int(codigos.size())) +
              ") or (codigo_ifood is null and id_opcional in (" + ListaParametrosIFood("k", int(chaves.size())) +
              ")))",
          valores);
  struct Extra {
    int id;
    QString descricao;
  };
  std::map<QString, Extra> porCodigo;
  std::map<qint64, Extra> porChave;
  for (; !q.Eof(); q.Next()) {
    const Extra e{q.FieldByName("id_opcional").AsInteger(), q.FieldByName("descricao").AsString()};
    // An extra goes into exactly one map. One that has a marketplace code can't be reached through
    // its key, so a key that happens to equal another option's code is not mistaken for it.
    if (q.FieldByName("codigo_ifood").IsNull())
      porChave.emplace(e.id, e);
    else
      porCodigo.emplace(q.FieldByName("codigo_ifood").AsString(), e);
  }
  for (auto& o : opcionais_) {
    if (o.correlationId != correlationId || o.flag_encontrado || o.externalCodeOpc <= 0) continue;
    const Extra* achado = nullptr;
    // The marketplace code wins over the key. For option "15", an extra 40 with codigo_ifood "15"
    // is taken before an extra 15 that has no code.
    if (auto it = porCodigo.find(o.codigo); it != porCodigo.end()) achado = &it->second;
    else if (auto jt = porChave.find(o.externalCodeOpc); jt != porChave.end()) achado = &jt->second;
    if (!achado) continue;
    o.flag_encontrado = true;
    o.idopcional = achado->id;
    if (completo) {
      o.descricao = "Opcional: " + achado->descricao;
      o.descricaoabrev = achado->descricao;
    }
  }
}

bool TControleIFOODRegras::BuscaCliente(TPedidoIFood& pedido) {
  // Returns true only with idcliente filled in the order; each false has already shown its
  // message. The order passed in is changed directly, including its customer name.
  const QString digitos = DigitosFone(pedido.telefone);
  if (!digitos.isEmpty()) {
    // The query narrows by the final digits; FoneCorresponde decides.
    QString colunas;
    for (const char* c : {"cli_012", "cli_013", "cli_014", "celular1", "celular2"}) {
      if (!colunas.isEmpty()) colunas += " or ";
      colunas += QStringLiteral("regexp_replace(coalesce(%1, ''), '[^0-9]', '', 'g') like :fone").arg(c);
    }
    TQuery q;
    // Active customers (4) are sorted before blocked ones (5), so a blocked customer stops the
    // import only when no active one has the same phone.
    AbreSQL(q,
            "select cli_001, cli_002, sit_001, obs_bloqueio, cli_012, cli_013, cli_014, celular1, celular2 "
            "from clientes where emp_001 = :emp_001 and sit_001 in (4, 5) and (" + colunas +
                ") order by case when sit_001 = 4 then 0 else 1 end, cli_002, cli_001",
            {SessaoAtual.iEmp, "%" + digitos.right(kDigitosFoneFinal) + "%"});
    for (; !q.Eof(); q.Next()) {
      bool corresponde = false;
      for (const char* c : {"cli_012", "cli_013", "cli_014", "celular1", "celular2"})
        corresponde = corresponde || FoneCorresponde(q.FieldByName(c).AsString(), pedido.telefone);
      // The pattern finds the digits anywhere the ending fits, so a row with a different area code
      // can come back here and is skipped.
      if (!corresponde) continue;
      if (q.FieldByName("sit_001").AsInteger() == 5) {
        QString texto = "O Cliente: " + q.FieldByName("cli_002").AsString() + " está bloqueado.";
        const QString motivo = q.FieldByName("obs_bloqueio").AsString().trimmed();
        if (!motivo.isEmpty()) texto += "\n" + motivo;
        MostraAviso(texto + kImportacaoCancelada);
        return false;
      }
      pedido.idcliente = q.FieldByName("cli_001").AsInteger();
      pedido.cliente = q.FieldByName("cli_002").AsString();
      return true;
    }
  }
  const QString naoCadastrado = QStringLiteral("O Cliente não foi cadastrado. Importação cancelada!");
  if (!PerguntaSimNao("Telefone não encontrado, gostaria de cadastrar?")) {
    MostraAviso(naoCadastrado);
    return false;
  }
  // A registration callback, when set, replaces the automatic insert. Zero or a negative id counts
  // as not registered and cancels the import.
  const int id = cadastroCliente_ ? cadastroCliente_(pedido) : CadastraClienteDoPedido(pedido);
  if (id <= 0) {
    MostraAviso(naoCadastrado);
    return false;
  }
  pedido.idcliente = id;
  // Takes the name from the register, which may differ from the order's if an existing customer
  // was found or the callback changed it.
  BuscaString(pedido.cliente, "select cli_002 from clientes where emp_001 = :emp_001 and cli_001 = :cli_001", {},
              false, {SessaoAtual.iEmp, id});
  return true;
}

bool TControleIFOODRegras::VerificaProdutos(const QString& correlationId) {
  // Checked before the transaction, so an inactive product cancels the import without registering
  // the order's unknown products.
  for (const auto& l : produtos_)
    if (l.correlationId == correlationId && l.flag_encontrado && l.situacao != 4) {
      MostraAviso("O Produto: " + l.descricao + " está inativo." + kImportacaoCancelada);
      return false;
    }
  // One product per unknown code, also when two lines carry it, and also when
  // another station registered it meanwhile: matched again under the lock.
  std::set<QString> registrados;
  {
    TransacaoBanco t;
    TravaCadastrosIFood();
    // Repeated under the lock: a product another station has just committed is found here instead
    // of being inserted a second time.
    ProcuraProdutos(correlationId, false);
    for (const auto& l : produtos_) {
      if (l.correlationId != correlationId || l.flag_encontrado || registrados.count(l.codigo)) continue;
      // The lines are not marked as found in this loop, so the set is what prevents a second
      // insert. Two lines with unknown code "77" create one product, priced from the first of
      // them.
      registrados.insert(l.codigo);
      const int id = ProximoCodigo("materiais", "mat_001", SessaoAtual.iEmp, "emp_001");
      // The unit price of the order, rounded to money, becomes all three prices of the new
      // product.
      const double preco = ArredondaDinheiro(l.valor_unitario);
      ExecutaSQLParametros(
          "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, mtp_001, mat_009, "
          "usu_001_1, usu_001_2, dat_001_1, dat_001_2, mat_006, mat_012, cat_001, mat_021, tipo_producao, "
          "valor_tabela2, sit_001, id_setor) values (:mat_001, :emp_001, :mat_003, :mat_004, 1, :mat_008, 1, 1, "
          ":usu_001_1, null, :dat_001_1, null, 0.00, :mat_012, 1, 0, 'P', :valor_tabela2, 4, 1)",
          {id, SessaoAtual.iEmp, l.descricao.left(100), l.codigo, preco, SessaoAtual.iUsuario,
           QDateTime::currentDateTime(), preco, preco});
    }
    // Committed apart from the sale: if a later step cancels the import, the products remain and
    // the next attempt simply finds them.
    t.Commit();
  }
  // Gives the new ids to the lines, including those that share a code. A line still unmatched
  // after this cancels the import, because its sale item would have no product.
  ProcuraProdutos(correlationId, false);
  const TProdutoIFood* faltando = nullptr;
  for (const auto& l : produtos_)
    if (l.correlationId == correlationId && !l.flag_encontrado) faltando = &l;
  if (faltando) {
    MostraAviso("O Produto: " + faltando->descricao + " não foi cadastrado." + kImportacaoCancelada);
    return false;
  }
  return true;
}

bool TControleIFOODRegras::VerificaOpcionais(const QString& correlationId) {
  // Same scheme as VerificaProdutos: lock, match again, insert each unknown code once, commit,
  // match once more. Options whose code is not positive are left out throughout, as they have
  // nothing to be registered under.
  std::set<QString> registrados;
  {
    TransacaoBanco t;
    TravaCadastrosIFood();
    ProcuraOpcionais(correlationId, false);
    for (const auto& o : opcionais_) {
      if (o.correlationId != correlationId || o.flag_encontrado || o.externalCodeOpc <= 0 ||
          registrados.count(o.codigo))
        continue;
      registrados.insert(o.codigo);
      // A key of the company's own; the marketplace's code is kept beside it.
      const int id = ProximoCodigo("opcional", "id_opcional", SessaoAtual.iEmp, "id_empresa");
      ExecutaSQLParametros(
          "insert into opcional (id_opcional, id_empresa, descricao, valor, id_situacao, codigo_ifood) "
          "values (:id_opcional, :id_empresa, :descricao, :valor, 4, :codigo_ifood)",
          {id, SessaoAtual.iEmp, o.descricaoabrev.left(100), ArredondaDinheiro(o.valor), o.codigo});
    }
    t.Commit();
  }
  ProcuraOpcionais(correlationId, false);
  for (const auto& o : opcionais_)
    if (o.correlationId == correlationId && !o.flag_encontrado && o.externalCodeOpc > 0) {
      MostraAviso("O Opcional: " + o.descricaoabrev + " não foi cadastrado." + kImportacaoCancelada);
      return false;
    }
  return true;
}

std::vector<TProdutoIFood> TControleIFOODRegras::LinhasPedido(const QString& correlationId) const {
  std::vector<TProdutoIFood> linhas;
  for (const auto& l : produtos_)
    if (l.correlationId == correlationId) linhas.push_back(l);
  // Ordered by code, with equal codes staying in reading order. CriaVendaDelivery numbers the sale
  // items in this sequence. The result holds copies, so changing them does not touch the lists.
  std::stable_sort(linhas.begin(), linhas.end(),
                   [](const TProdutoIFood& a, const TProdutoIFood& b) { return a.externalCode < b.externalCode; });
  return linhas;
}

// The options of a line are those read with it (same order, same position), so
// two lines of one product keep their own options.
std::vector<TOpcionalIFood> TControleIFOODRegras::OpcionaisLinha(const TProdutoIFood& linha) const {
  std::vector<TOpcionalIFood> r;
  for (const auto& o : opcionais_)
    if (o.correlationId == linha.correlationId && o.idlista == linha.idlista) r.push_back(o);
  return r;
}

int TControleIFOODRegras::CriaVendaDelivery(const TPedidoIFood& p, bool* jaImportado) {
  // Header, items and options are written in one transaction, so a failure on any item leaves no
  // partial sale. The order must already have its customer and product ids. The return value is
  // the sale's ven_001, with jaImportado telling an existing sale from a new one.
  if (jaImportado) *jaImportado = false;
  const int emp = SessaoAtual.iEmp;
  TransacaoBanco t;
  // Two stations confirming the order at once: the second waits and then finds
  // the first one's sale instead of failing on the order's unique key.
  TravaCadastrosIFood();
  int existente = 0;
  if (BuscaInteiro(existente, "select ven_001 from venda where emp_001 = :emp_001 and correlation_id_ifood = :ref",
                   {}, false, {emp, p.correlationId})) {
    if (jaImportado) *jaImportado = true;
    return existente;
  }
  const int venda = ProximoCodigo("venda", "ven_001", emp, "emp_001");
  // A separate running number counted among delivery sales ('D') only, besides the sale's own key.
  const int numero = ProximoNumero(TColunaNumerada{"venda", "ven_029", "emp_001", "ven_024 = 'D'"}, emp);
  // Taken once so that the sale and all its items carry the same moment.
  const QDateTime agora = QDateTime::currentDateTime();
  // Delivery fee and total come from the marketplace, rounded, and are not added up from the
  // items. Without an open cashier id the column is written as null, not as zero.
  ExecutaSQLParametros(
      "insert into venda (ven_001, emp_001, ven_002, ven_004, ven_007, cli_001, sit_001, usu_001_1, dat_001_1, "
      "ven_008, ven_009, ven_024, ven_023, ven_029, id_caixa_abertura, b_taxa_entrega, terminal_abertura, "
      "vendas_pelo_ifood, correlation_id_ifood) values (:ven_001, :emp_001, 0, localtimestamp, 0, :cli_001, 8, "
      ":usu_001_1, :dat_001_1, :ven_008, :ven_009, 'D', 'S', :ven_029, :id_caixa_abertura, true, "
      ":terminal_abertura, true, :correlation_id_ifood)",
      {venda, emp, p.idcliente, SessaoAtual.iUsuario, agora, ArredondaDinheiro(p.delivery),
       ArredondaDinheiro(p.total), numero, SessaoAtual.iIDCaixa > 0 ? QVariant(SessaoAtual.iIDCaixa) : QVariant(),
       NomeComputador(), p.correlationId});
  int n = 0;
  for (const auto& linha : LinhasPedido(p.correlationId)) {
    // Item numbers start at 1; the same number links the options below to their item.
    ++n;
    // Written as already printed: the marketplace's orders are not sent to the
    // production printers by the import.
    ExecutaSQLParametros(
        "insert into vendaitem (ven_001, emp_001, ite_001, mat_001, ite_002, ite_003, ite_005, ite_008, sit_001, "
        "ite_011, ite_012, ite_013, data_hora_lancamento) values (:ven_001, :emp_001, :ite_001, :mat_001, :ite_002, "
        ":ite_003, :ite_005, 'S', 4, 'N', 'N', :ite_013, :data_hora_lancamento)",
        {venda, emp, n, linha.idproduto, linha.quantidade, linha.valor_unitario, ArredondaDinheiro(linha.valor_total),
         linha.impressora, agora});
    for (const auto& o : OpcionaisLinha(linha)) {
      // The "Sem opcionais" placeholder is for the window and has no row in the sale. For real
      // options the matched key is written, or the marketplace code when no key was set.
      if (o.externalCodeOpc <= 0) continue;
      ExecutaSQLParametros(
          "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional) "
          "values (:id_venda, :id_empresa, :id_vendaitem, :id_opcional)",
          {venda, emp, n, o.idopcional > 0 ? o.idopcional : o.externalCodeOpc});
    }
  }
  t.Commit();
  return venda;
}

bool TControleIFOODRegras::ReconhecerEventos(const QString& correlationId) {
  // Sends the ids of all known events of the order in one call. They leave eventos_ only after a
  // success, so a failed acknowledgment can be repeated with the same ids.
  QStringList ids;
  for (const auto& e : eventos_)
    if (e.correlationId == correlationId) ids << e.id;
  if (!Conectado()) return false;
  const TRespostaIFood r = ComToken([&](const QString& t) { return api_.Acknowledgment(t, ids); });
  if (!r.Sucesso()) {
    MostraErro(ErroCom("Atenção! ocorreu um erro ao liberar os eventos do IFood: ", r.Descricao()), kTituloAtencao);
    return false;
  }
  std::erase_if(eventos_, [&](const TEventoIFood& e) { return e.correlationId == correlationId; });
  return true;
}

void TControleIFOODRegras::RemovePedido(const QString& correlationId) {
  // Callers pass their own copy of the key: a reference into one of these lists would change while
  // its elements are erased. Indices and references into pedidos_ are no longer valid afterwards;
  // the events are not touched here.
  std::erase_if(opcionais_, [&](const TOpcionalIFood& o) { return o.correlationId == correlationId; });
  std::erase_if(produtos_, [&](const TProdutoIFood& l) { return l.correlationId == correlationId; });
  std::erase_if(pedidos_, [&](const TPedidoIFood& p) { return p.correlationId == correlationId; });
}

bool TControleIFOODRegras::ConfirmarPedido(int indice) {
  if (ocupado_ || indice < 0 || indice >= int(pedidos_.size())) return false;
  // The key is copied because it outlives the list entry: it is still needed after RemovePedido
  // and across the network waits.
  const QString ref = pedidos_[std::size_t(indice)].correlationId;
  {
    // This guard ends with the inner block, before GerarToken, which would otherwise find the
    // window busy and refuse.
    TOcupacaoIFood ocupacao(ocupado_);
    // Another station may have imported it since the poll.
    int venda = 0;
    if (BuscaInteiro(venda, "select ven_001 from venda where emp_001 = :emp_001 and correlation_id_ifood = :ref", {},
                     false, {SessaoAtual.iEmp, ref})) {
      // The sale exists, so only the acknowledgment is missing. If that fails the order stays
      // listed and confirming again repeats just this step.
      if (ReconhecerEventos(ref)) RemovePedido(ref);
      MostraInformacao("O pedido já foi importado na venda " + QString::number(venda) + ".");
      return false;
    }
    TPedidoIFood& pedido = pedidos_[std::size_t(indice)];
    // An order is imported whole or not at all: one read in part is neither
    // written nor acknowledged, so the marketplace keeps it for a later read.
    if (!pedido.leitura_incompleta.isEmpty()) {
      MostraAviso(pedido.leitura_incompleta + kImportacaoCancelada);
      return false;
    }
    // Stops at the first refusal, in this order: customer, products, extras. All of it happens
    // before the marketplace is told anything, so cancelling here leaves the order open there.
    if (!BuscaCliente(pedido) || !VerificaProdutos(ref) || !VerificaOpcionais(ref)) return false;
  }
  if (!GerarToken()) return false;
  TOcupacaoIFood ocupacao(ocupado_);
  if (!Conectado()) return false;
  // A failed integration is reported but does not end the action; the confirmation below decides
  // whether a sale is written.
  TRespostaIFood r = ComToken([&](const QString& t) { return api_.Integration(t, ref); });
  if (!r.Sucesso())
    MostraErro(ErroCom("Atenção! ocorreu um erro na integração (pedido) do IFood: ", r.Descricao()), kTituloAtencao);
  if (!Conectado()) return false;
  r = ComToken([&](const QString& t) { return api_.Confirmation(t, ref); });
  const QString erroConfirmacao = QStringLiteral("Atenção! ocorreu um erro na confirmação (pedido) do IFood: ");
  if (!r.Sucesso()) {
    MostraErro(ErroCom(erroConfirmacao, r.Descricao()), kTituloAtencao);
    return false;
  }
  // The sale is written only on the exact accepted status; another successful status ends the
  // action with the order still listed.
  if (r.Status != kStatusAceito) return false;

  // Looked up again by key, since the earlier reference ended with its block and the window kept
  // serving events during the calls.
  const auto it = std::find_if(pedidos_.begin(), pedidos_.end(),
                               [&](const TPedidoIFood& p) { return p.correlationId == ref; });
  if (it == pedidos_.end()) return false;
  bool jaImportado = false;
  int venda = 0;
  try {
    // The marketplace has accepted the order by now. If the sale fails, the order stays in the
    // lists and its events stay unacknowledged, so it can be confirmed again.
    venda = CriaVendaDelivery(*it, &jaImportado);
  } catch (const EDatabaseError& e) {
    MostraErro(ErroCom(erroConfirmacao, e.Mensagem()), kTituloAtencao);
    return false;
  } catch (const std::exception& e) {
    MostraErro(ErroCom(erroConfirmacao, QString::fromUtf8(e.what())), kTituloAtencao);
    return false;
  }
  // Only a committed sale is acknowledged: an order whose sale failed comes back
  // with the next poll.
  if (!ReconhecerEventos(ref)) return false;
  RemovePedido(ref);
  // Another station wrote the sale between the first check and the lock. The order is cleared here
  // as well, but the result is false because this call created no sale.
  if (jaImportado) {
    MostraInformacao("O pedido já foi importado na venda " + QString::number(venda) + ".");
    return false;
  }
  MostraInformacao("O pedido foi confirmado!", kTituloIFood);
  return true;
}

bool TControleIFOODRegras::RejeitarPedido(int indice) {
  if (ocupado_ || indice < 0 || indice >= int(pedidos_.size())) return false;
  // Follows the confirmation's order of steps without registers or sale: copy the key, renew the
  // token, then take the guard. An order read incompletely can be rejected, as only its key is
  // used.
  const QString ref = pedidos_[std::size_t(indice)].correlationId;
  if (!GerarToken()) return false;
  TOcupacaoIFood ocupacao(ocupado_);
  if (!Conectado()) return false;
  const TRespostaIFood r = ComToken([&](const QString& t) { return api_.Rejection(t, ref); });
  if (!r.Sucesso()) {
    MostraErro(ErroCom("Atenção! ocorreu um erro ao rejeitar o pedido do IFood: ", r.Descricao()), kTituloAtencao);
    return false;
  }
  if (r.Status != kStatusAceito) return false;
  // The order leaves the window only after its events are acknowledged; if that fails it stays
  // listed, although the marketplace has already accepted the rejection.
  if (!ReconhecerEventos(ref)) return false;
  RemovePedido(ref);
  MostraInformacao("O pedido foi rejeitado!");
  return true;
}
