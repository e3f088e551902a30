#include "uImpressaoProducao.h"

#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"
#include "uConfiguracao.h"
#include "uControleMesaRelatorios.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uSessao.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"
#include "uRelatorioPedidoProducao.h"

namespace {

const QString kProdCRLF = QStringLiteral("\r\n");

QString ProdSeguro(const QString& s) { return QString::fromStdString(TextoSeguroParaTags(s.toStdString())); }

// A claim older than this belongs to a run that never finished (a station that
// died or lost its connection); its lines may be claimed again.
constexpr int kMinutosReservaAbandonada = 5;

// The lines a run prints: every active, unprinted line of a sale and place for
// which at least one line was sent to production, of the sale types that print,
// unless a live run of another station holds it. Rows locked by a station
// claiming at the same moment are skipped, so each line goes to one run only.
// The plan must hold on tables never analysed: the orders are found from the
// lines sent (their own index), the sale looked up by its key, and each order's
// lines taken by the sale's key in item order (the lock order of every station)
// in a step of their own, never by a scan of every unprinted line of the house.
const QString kSqlReserva = QStringLiteral(
    "with pedidos as materialized (\n"
    "  select distinct d.ven_001, d.ite_013\n"
    "    from vendaitem d\n"
    "   where d.emp_001 = :EMP and d.ite_011 = 'S' and d.ite_008 = 'N' and d.sit_001 = 4\n"
    "     and d.ite_013 between 1 and 5\n"
    "     and (d.impressao_reserva is null\n"
    "          or d.impressao_reserva_em < localtimestamp - make_interval(mins => :MINUTOS))\n"
    "     and (select v.ven_024 in ('M', 'D', 'B', 'C') and v.ven_023 = 'N'\n"
    "            from venda v where v.emp_001 = d.emp_001 and v.ven_001 = d.ven_001)),\n"
    "reservadas as materialized (\n"
    "  select p.ven_001, i.ite_001\n"
    "    from pedidos p\n"
    "   cross join lateral (select i.ite_001 from vendaitem i\n"
    "                        where i.emp_001 = :EMP and i.ven_001 = p.ven_001 and i.ite_013 = p.ite_013\n"
    "                          and i.ite_008 = 'N' and i.sit_001 = 4\n"
    "                          and (i.impressao_reserva is null\n"
    "                               or i.impressao_reserva_em < localtimestamp - make_interval(mins => :MINUTOS))\n"
    "                        order by i.ite_001\n"
    "                        for update skip locked) i)\n"
    "update vendaitem ite\n"
    "   set impressao_reserva = :RESERVA, impressao_reserva_em = localtimestamp,\n"
    "       quantidade_reservada = coalesce(ite.quantidade_impressao, 0)\n"
    "  from reservadas r\n"
    " where ite.emp_001 = :EMP and ite.ven_001 = r.ven_001 and ite.ite_001 = r.ite_001\n"
    "returning ite.ven_001");

// The ticket lines of every claimed line, with the sale and its customer. The
// quantity is the claimed one. A company without its row of size names still
// prints (the size name is then left empty). The claimed lines are a step of
// their own: the company then stays a key of each join, not a filter the
// planner puts on every table (on tables never analysed it would scan all the
// company's sales or customers for each line).
const QString kSqlLinhas = QStringLiteral(
    "with ite as materialized (\n"
    "  select * from vendaitem where emp_001 = :EMP and impressao_reserva = :RESERVA)\n"
    "select ite.ven_001, ite.ite_001 as item, ite.ite_013, ite.mat_001 as cod_produto,\n"
    "       case v.ven_024 when 'M' then coalesce(m.mes_002, '') when 'D' then 'DELIVERY'\n"
    "            when 'C' then 'COMANDA ' || coalesce(v.ven_026::text, '') else 'VENDA' end as mesa_delivery,\n"
    "       v.ven_029 as nro_venda,\n"
    "       coalesce(mat.mat_003, '') ||\n"
    "         case when ite.b_venda_tamanho then ' (' || coalesce(case ite.tamanho\n"
    "              when 'P' then t.tamanho_p when 'M' then t.tamanho_m when 'G' then t.tamanho_g\n"
    "              when 'GG' then t.tamanho_gg when 'E' then t.tamanho_extra end, '') || ')'\n"
    "         else '' end as produto,\n"
    "       coalesce(ite.ite_006, '') as observacao,\n"
    "       case when g.usu_002 is null then '' else 'GARÇOM: ' || g.usu_002 end as garcom,\n"
    "       coalesce(ite.item_fracionado, 0) as item_fracionado,\n"
    "       coalesce(ite.quantidade_reservada, 0)::float8 as quantidade,\n"
    "       v.ven_024 as tipo_venda, coalesce(v.ven_027, '') as nome_mesa, v.b_taxa_entrega,\n"
    "       v.data_agendamento, v.hora_agendamento,\n"
    "       c.cli_001 is not null as tem_cliente, c.cli_002, c.cep_003, c.cep_004\n"
    "  from ite\n"
    "  join venda v on v.emp_001 = ite.emp_001 and v.ven_001 = ite.ven_001\n"
    "  left join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025\n"
    "  left join materiais mat on mat.emp_001 = ite.emp_001 and mat.mat_001 = ite.mat_001\n"
    "  left join desc_tamanho_material t on t.id_empresa = ite.emp_001\n"
    "  left join usuarios g on g.usu_001 = ite.gar_001\n"
    "  left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001\n"
    " order by ite.ven_001, ite.ite_001");

const QString kSqlComposicao = QStringLiteral(
    "select mc.id_material, c.descricao, mc.quantidade, u.uni_003 as unidade\n"
    "  from materiais_composicao mc\n"
    "  join composicao c on mc.id_composicao = c.id_composicao and mc.id_empresa = c.id_empresa\n"
    "  join unidades u on u.uni_001 = c.id_unidade and u.emp_001 = c.id_empresa\n"
    " where mc.id_empresa = :EMP\n"
    "   and mc.id_material in (select mat_001 from vendaitem where emp_001 = :EMP and impressao_reserva = :RESERVA)\n"
    " order by mc.id_material, mc.id_composicao");

// From the claimed lines, as the ticket lines.
const QString kSqlOpcionais = QStringLiteral(
    "with ite as materialized (\n"
    "  select emp_001, ven_001, ite_001 from vendaitem where emp_001 = :EMP and impressao_reserva = :RESERVA)\n"
    "select o.id_venda, o.id_vendaitem, o.qtde, coalesce(op.descricao, '') as descricao\n"
    "  from ite\n"
    "  join vendaitemopcional o on o.id_empresa = ite.emp_001 and o.id_venda = ite.ven_001 and o.id_vendaitem = ite.ite_001\n"
    "  join opcional op on op.id_empresa = o.id_empresa and op.id_opcional = o.id_opcional\n"
    " order by o.id_venda, o.id_vendaitem, o.id_opcional");

// A failed ticket: its lines are no longer printed nor pending.
const QString kSqlFalhas = QStringLiteral(
    "update vendaitem set ite_008 = 'N', ite_011 = 'N',\n"
    "       impressao_reserva = null, impressao_reserva_em = null, quantidade_reservada = null\n"
    " where emp_001 = :EMP and impressao_reserva = :RESERVA\n"
    "   and (ven_001::text || ':' || ite_013::text) = any(string_to_array(:FALHAS, ','))");

// Every line of a run that failed as a whole.
const QString kSqlFalhaGeral = QStringLiteral(
    "update vendaitem set ite_008 = 'N', ite_011 = 'N',\n"
    "       impressao_reserva = null, impressao_reserva_em = null, quantidade_reservada = null\n"
    " where emp_001 = :EMP and impressao_reserva = :RESERVA");

// The printed lines; a quantity added while the ticket printed stays to be printed.
const QString kSqlImpressas = QStringLiteral(
    "update vendaitem set\n"
    "       ite_008 = case when coalesce(quantidade_impressao, 0) > quantidade_reservada then 'N' else 'S' end,\n"
    "       ite_011 = case when coalesce(quantidade_impressao, 0) > quantidade_reservada then ite_011 else 'N' end,\n"
    "       quantidade_impressao = greatest(coalesce(quantidade_impressao, 0) - quantidade_reservada, 0),\n"
    "       impressao_reserva = null, impressao_reserva_em = null, quantidade_reservada = null\n"
    " where emp_001 = :EMP and impressao_reserva = :RESERVA");

QString ProdNumero(double v) {
  QString s = FormatoBR().FormataNumero(v, 4, false);
  while (s.endsWith(u'0')) s.chop(1);
  if (s.endsWith(u',')) s.chop(1);
  return s;
}

// The boxes a mobile pre-bill's print shows, held back while it runs: a print
// retried every tick shows why it failed only the first time. Questions and
// dialogs go on to the service in use.
class ProdMensagensRetidas final : public ServicoMensagens {
 public:
  ProdMensagensRetidas() : servico_(Mensagens()), anterior_(InstalaServicoMensagens(this)) {}
  ~ProdMensagensRetidas() override { Encerra(); }
  ProdMensagensRetidas(const ProdMensagensRetidas&) = delete;
  ProdMensagensRetidas& operator=(const ProdMensagensRetidas&) = delete;

  void Mostra(const QString& titulo, const QString& texto, IconeMensagem icone) override {
    retidas_.push_back({titulo, texto, icone});
  }
  bool PerguntaSimNao(const QString& titulo, const QString& texto, IconeMensagem icone,
                      BotaoPadrao padrao) override {
    return servico_.PerguntaSimNao(titulo, texto, icone, padrao);
  }
  int ExecutaModal(QDialog& dialogo) override { return servico_.ExecutaModal(dialogo); }

  // Gives the service back.
  void Encerra() {
    if (instalado_) InstalaServicoMensagens(anterior_);
    instalado_ = false;
  }
  // Shows what was held back, in order.
  void Repete() {
    for (const Retida& r : retidas_) servico_.Mostra(r.titulo, r.texto, r.icone);
    retidas_.clear();
  }

 private:
  struct Retida {
    QString titulo, texto;
    IconeMensagem icone;
  };
  ServicoMensagens& servico_;
  ServicoMensagens* anterior_;
  bool instalado_ = true;
  std::vector<Retida> retidas_;
};

struct ProdMensagem {
  QString texto;
  bool erro;  // the printer's own message (error icon) or the ticket's (warning)
};

// Stops the timer for the run and starts it again however the run ends.
struct ProdGuardaTimer {
  QTimer* timer;
  bool& executando;
  ProdGuardaTimer(QTimer* t, bool& e) : timer(t), executando(e) {
    executando = true;
    if (timer) timer->stop();
  }
  ~ProdGuardaTimer() {
    executando = false;
    if (timer) timer->start();
  }
};

}  // namespace

QString QuantidadePedidoProducao(double quantidade, bool fracionado) {
  // To three places, as quantities are launched and shares of a composition kept.
  const long long milesimos = std::llround(quantidade * 1000);
  if (fracionado) {
    for (int parte : {2, 3, 4})
      if (milesimos == std::llround(1000.0 / parte)) return QStringLiteral("1/%1").arg(parte);
    return {};
  }
  if (milesimos % 1000 == 0) return QString::number(milesimos / 1000);
  QString s = FormatoBR().FormataNumero(double(milesimos) / 1000, 3, false);
  while (s.endsWith(u'0')) s.chop(1);
  return s;
}

QString PerfilLocalProducao(int local) {
  switch (local) {
    case 1: return QStringLiteral("BALCAO");
    case 2: return QStringLiteral("COZINHA");
    case 3: return QStringLiteral("BAR");
    case 4: return QStringLiteral("SALAO");
    case 5: return QStringLiteral("AMBIENTE");
    default: return {};
  }
}

QString MontaPedidoProducao(const TPedidoProducao& p, const TOpcoesPedidoProducao& o, int C, const QString& emissao) {
  if (p.linhas.empty()) return {};
  const QString e1 = o.expandido ? QStringLiteral("<e>") : QString();
  const QString e2 = o.expandido ? QStringLiteral("</e>") : QString();
  const int W = o.expandido ? 24 : C;
  const TLinhaPedidoProducao& l0 = p.linhas.front();
  const QString tipo = l0.tipo_venda.toUpper();

  QString t = QStringLiteral("</zera>\r\n");
  if (tipo == u"B" && o.destaque)
    t += QStringLiteral("<n><e><ce>P E D I D O: ") + ProdSeguro(l0.nro_venda) + QStringLiteral("</ce></e></n>") +
         kProdCRLF;

  QString h = l0.mesa_delivery;
  if (tipo == u"M" || tipo == u"C")
    h += QStringLiteral(" NOME : ") + l0.nome_mesa.toUpper();
  else if (tipo == u"D" && !l0.b_taxa_entrega)
    h += QStringLiteral(" - RETIRADA NO BALCÃO");
  const QString pedido = QStringLiteral("PEDIDO: ") + l0.nro_venda + QStringLiteral(" ");
  t += QStringLiteral("</linha_dupla>") + kProdCRLF + e1 + QStringLiteral("<n>") + ProdSeguro(h) +
       QStringLiteral("</n>") + e2 + kProdCRLF + QStringLiteral("</linha_dupla>") + e1 + kProdCRLF +
       QStringLiteral("EMISSÃO: ") + emissao + kProdCRLF +
       ProdSeguro(QuebraTextoColunas(l0.garcom, W - int(pedido.size()), pedido, QString())) + e2 + kProdCRLF;

  if (p.tem_cliente) {
    t += e1 + QStringLiteral("CLIENTE: ") + ProdSeguro(p.cli_002) + e2 + kProdCRLF;
    if (o.endereco_cliente) t += e1 + ProdSeguro(p.cep_004) + kProdCRLF + ProdSeguro(p.cep_003) + e2 + kProdCRLF;
    if (tipo == u"D" && l0.data_agendamento.isValid())
      t += e1 + QStringLiteral("DATA AGENDAMENTO: ") +
           QDateTime(l0.data_agendamento, l0.hora_agendamento.isValid() ? l0.hora_agendamento : QTime(0, 0))
               .toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
           e2 + kProdCRLF;
  }
  t += QStringLiteral("</linha_dupla>") + e1 + kProdCRLF + QStringLiteral("QTDE   DESCRIÇÃO") + e2 + kProdCRLF +
       QStringLiteral("</linha_dupla>") + kProdCRLF;

  int grupoAnterior = 0;
  bool houveFracionado = false;
  for (std::size_t k = 0; k < p.linhas.size(); ++k) {
    const TLinhaPedidoProducao& l = p.linhas[k];
    const bool fracionado = l.item_fracionado > 0;
    const bool detalhes = !l.composicao.empty() || !l.observacoes.empty();
    if (fracionado && (!houveFracionado || l.item_fracionado != grupoAnterior)) {
      QString titulo = QStringLiteral("ITEM FRACIONADO");
      const int sobra = W - int(titulo.size());
      if (sobra > 0) titulo = QString(sobra / 2, u'-') + titulo + QString(sobra - sobra / 2, u'-');
      t += e1 + QStringLiteral("</ce><n>") + titulo + QStringLiteral("</n>") + e2 + kProdCRLF + QStringLiteral("</ae>");
    }
    if (fracionado) {
      houveFracionado = true;
      grupoAnterior = l.item_fracionado;
    }
    if (!fracionado && detalhes) t += QStringLiteral("</linha_simples>") + kProdCRLF;
    t += e1 +
         ProdSeguro(QuebraTextoColunas(l.produto, W - 7,
                                       AlinhaTexto(l.quantidade, QStringLiteral("E"), 7, QStringLiteral(" ")),
                                       QString())) +
         e2 + kProdCRLF;
    if (!l.composicao.empty()) {
      t += QStringLiteral("<n>     INGREDIENTES") + kProdCRLF;
      for (const TComposicaoProducao& c : l.composicao)
        t += ProdSeguro(QuebraTextoColunas(
                 c.unidade + QStringLiteral(" ") + c.descricao, C - 12,
                 QStringLiteral("     ") + AlinhaTexto(FormatoBR().FormataNumero(c.quantidade, 3, false),
                                                      QStringLiteral("E"), 7, QStringLiteral(" ")),
                 QString())) +
             kProdCRLF;
      t += QStringLiteral("</n>");
    }
    for (const QString& obs : l.observacoes)
      t += e1 + QStringLiteral("<n>    ") + ProdSeguro(obs) + QStringLiteral("</n>") + e2 + kProdCRLF;
    if (!fracionado && detalhes) t += QStringLiteral("</linha_simples>") + kProdCRLF;
    if (fracionado && k + 1 < p.linhas.size() && p.linhas[k + 1].item_fracionado != l.item_fracionado)
      t += QStringLiteral("</linha_simples>") + kProdCRLF;
  }
  t += QStringLiteral("</linha_dupla>") + kProdCRLF + QStringLiteral("</corte_total>");
  return t;
}

TImpressaoProducao::TImpressaoProducao(TServicosMenu& servicos) : servicos_(servicos) {
  ImprimeRelatorio = ImprimeRelatorioPedidoProducao;
  ImprimeVendaMobile = [this](int id_venda) {
    TfrmControleMesaRelatorios relatorios(servicos_);
    return relatorios.ImprimeVenda(id_venda, false, true);
  };
}

void TImpressaoProducao::TmImpMobileTimer() {
  if (executando_) return;
  if (!LerConfigLogico(QStringLiteral("CKIMPRIMEPEDIDOSCOZINHA"), false)) return;
  ProdGuardaTimer guarda(TmImpMobile, executando_);
  consultas_ = 0;
  ImprimePedidoProducao();
  ImprimePrefechamentoMobile();
}

void TImpressaoProducao::ImprimePedidoProducao() {
  // 1. Settings.
  const bool replica = LerConfigLogico(QStringLiteral("CKREPLICAIMPRESSAOCOZINHA"), false);
  TOpcoesPedidoProducao opcoes;
  opcoes.destaque = LerConfigLogico(QStringLiteral("CKIMPRIMEDESTAQUE"), false);
  opcoes.endereco_cliente = LerConfigLogico(QStringLiteral("ckImprimirDadosEndClienteCozinhaDelivery"), false);
  opcoes.expandido = LerConfigLogico(QStringLiteral("ckImpressaoProducaoExpandido"), false);
  const bool ingrMesa = LerConfigLogico(QStringLiteral("CKIMPRIMIRINGREDIENTESCOZINHAMESA"), false);
  const bool ingrDelivery = LerConfigLogico(QStringLiteral("CKIMPRIMIRINGREDIENTESCOZINHADELIVERY"), false);
  const bool ingrComanda = LerConfigLogico(QStringLiteral("CKIMPRIMIRINGREDIENTESCOZINHACOMANDA"), false);
  const int copias = std::max(1, LerConfigInteiro(QStringLiteral("edQtdeViasProducao"), 1));

  // 2. The run is guarded by the caller's tick; a direct call guards itself.
  std::optional<ProdGuardaTimer> guarda;
  if (!executando_) {
    guarda.emplace(TmImpMobile, executando_);
    consultas_ = 0;
  }

  const QString reserva = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const int emp = SessaoAtual.iEmp;
  TQuery q(servicos_.Conexao);

  // 3. Claim.
  ++consultas_;
  if (!AbreSQL(q, kSqlReserva, {emp, kMinutosReservaAbandonada, reserva})) return;

  std::vector<ProdMensagem> mensagens;
  std::set<std::pair<int, int>> falhas;  // (sale, place)
  try {
    // 4. Lines, extras and compositions of every claimed line, in three queries.
    std::map<int, std::vector<TLinhaPedidoProducao>> porVenda;  // in item order
    std::map<int, TPedidoProducao> clientes;                    // the customer of each sale
    ++consultas_;
    AbreSQL(q, kSqlLinhas, {emp, reserva});
    bool algumaComposicao = false;
    for (; !q.Eof(); q.Next()) {
      TLinhaPedidoProducao l;
      l.id_venda = q.FieldByName(QStringLiteral("ven_001")).AsInteger();
      l.item = q.FieldByName(QStringLiteral("item")).AsInteger();
      l.ite_013 = q.FieldByName(QStringLiteral("ite_013")).AsInteger();
      l.cod_produto = q.FieldByName(QStringLiteral("cod_produto")).AsInteger();
      l.item_fracionado = q.FieldByName(QStringLiteral("item_fracionado")).AsInteger();
      l.mesa_delivery = q.FieldByName(QStringLiteral("mesa_delivery")).AsString();
      l.nro_venda = q.FieldByName(QStringLiteral("nro_venda")).AsString();
      l.produto = q.FieldByName(QStringLiteral("produto")).AsString();
      l.observacao = q.FieldByName(QStringLiteral("observacao")).AsString();
      l.garcom = q.FieldByName(QStringLiteral("garcom")).AsString();
      l.quantidade =
          QuantidadePedidoProducao(q.FieldByName(QStringLiteral("quantidade")).AsFloat(), l.item_fracionado > 0);
      l.tipo_venda = q.FieldByName(QStringLiteral("tipo_venda")).AsString();
      l.nome_mesa = q.FieldByName(QStringLiteral("nome_mesa")).AsString();
      l.b_taxa_entrega = q.FieldByName(QStringLiteral("b_taxa_entrega")).AsBoolean();
      const TField ag = q.FieldByName(QStringLiteral("data_agendamento"));
      if (!ag.IsNull()) l.data_agendamento = ag.AsDateTime().date();
      const TField hr = q.FieldByName(QStringLiteral("hora_agendamento"));
      if (!hr.IsNull()) l.hora_agendamento = hr.Value().toTime();
      const QString t = l.tipo_venda.toUpper();
      if ((t == u"M" && ingrMesa) || (t == u"D" && ingrDelivery) || (t == u"C" && ingrComanda))
        algumaComposicao = true;
      if (!l.observacao.trimmed().isEmpty()) l.observacoes << QStringLiteral("OBS.: ") + l.observacao;
      TPedidoProducao& c = clientes[l.id_venda];
      c.tem_cliente = q.FieldByName(QStringLiteral("tem_cliente")).AsBoolean();
      c.cli_002 = q.FieldByName(QStringLiteral("cli_002")).AsString();
      c.cep_003 = q.FieldByName(QStringLiteral("cep_003")).AsString();
      c.cep_004 = q.FieldByName(QStringLiteral("cep_004")).AsString();
      porVenda[l.id_venda].push_back(std::move(l));
    }

    // Extras: under a whole line with their quantity; for a fractional item only
    // under the last line of its group.
    ++consultas_;
    AbreSQL(q, kSqlOpcionais, {emp, reserva});
    std::map<std::pair<int, int>, QStringList> opcionais;
    for (; !q.Eof(); q.Next())
      opcionais[{q.FieldByName(QStringLiteral("id_venda")).AsInteger(),
                 q.FieldByName(QStringLiteral("id_vendaitem")).AsInteger()}]
          << q.FieldByName(QStringLiteral("descricao")).AsString() + QLatin1Char('\x1F') +
                 ProdNumero(q.FieldByName(QStringLiteral("qtde")).AsFloat());

    std::map<int, std::vector<TComposicaoProducao>> composicoes;
    if (algumaComposicao) {
      ++consultas_;
      AbreSQL(q, kSqlComposicao, {emp, reserva});
      for (; !q.Eof(); q.Next())
        composicoes[q.FieldByName(QStringLiteral("id_material")).AsInteger()].push_back(
            {q.FieldByName(QStringLiteral("descricao")).AsString(), q.FieldByName(QStringLiteral("quantidade")).AsFloat(),
             q.FieldByName(QStringLiteral("unidade")).AsString()});
    }
    q.Close();

    // 5. One ticket per sale and place.
    for (auto& [id_venda, linhas] : porVenda) {
      // Extras, grouped as the ticket shows them.
      QStringList extrasGrupo;
      for (std::size_t k = 0; k < linhas.size(); ++k) {
        TLinhaPedidoProducao& l = linhas[k];
        const auto it = opcionais.find({id_venda, l.item});
        if (l.item_fracionado > 0) {
          if (it != opcionais.end())
            for (const QString& o : it->second) extrasGrupo << QStringLiteral("OPC.: ") + o.section(QLatin1Char('\x1F'), 0, 0);
          const bool ultimo = k + 1 == linhas.size() || linhas[k + 1].item_fracionado != l.item_fracionado;
          if (ultimo) {
            l.observacoes << extrasGrupo;
            extrasGrupo.clear();
          }
        } else if (it != opcionais.end()) {
          for (const QString& o : it->second)
            l.observacoes << QStringLiteral("OPC.: ") + o.section(QLatin1Char('\x1F'), 1, 1) + QStringLiteral(" - ") +
                                 o.section(QLatin1Char('\x1F'), 0, 0);
        }
      }

      std::vector<int> locais;  // the sale's due places, in order
      for (const TLinhaPedidoProducao& l : linhas)
        if (std::find(locais.begin(), locais.end(), l.ite_013) == locais.end()) locais.push_back(l.ite_013);
      std::sort(locais.begin(), locais.end());

      for (int local : locais) {
        const QString perfil = PerfilLocalProducao(local);
        const QString impressoraWindows = LerConfigTexto(QStringLiteral("CAMIMP") + perfil, QString());
        TPedidoProducao pedido = clientes[id_venda];
        pedido.id_venda = id_venda;
        pedido.local = local;
        const QString tipo = linhas.front().tipo_venda.toUpper();
        const bool comComposicao =
            (tipo == u"M" && ingrMesa) || (tipo == u"D" && ingrDelivery) || (tipo == u"C" && ingrComanda);
        for (const TLinhaPedidoProducao& l : linhas) {
          if (!replica && l.ite_013 != local) continue;
          pedido.linhas.push_back(l);
          if (comComposicao) {
            const auto c = composicoes.find(l.cod_produto);
            if (c != composicoes.end()) pedido.linhas.back().composicao = c->second;
          }
        }
        const QString emissao = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        try {
          if (LerConfigInteiro(QStringLiteral("CXMODOIMP") + perfil, 0) == 1) {
            const TPerfilImpressora prf = LePerfilImpressora(ArquivoPerfilImpressora(perfil), TPerfilImpressora::Vazio());
            const QString texto = MontaPedidoProducao(pedido, opcoes, prf.Colunas, emissao);
            QString erro;
            if (!servicos_.PreparaImpressoraPOS(perfil, erro)) {
              // Nothing printed: the lines must not count as printed.
              falhas.insert({id_venda, local});
              mensagens.push_back({erro, true});
              continue;
            }
            const std::string bytes = texto.toStdString();
            for (int i = 0; i < copias; ++i) servicos_.VURuPosPrinter1->Imprimir(bytes, false, true, true, 1);
          } else {
            if (!ImprimeRelatorio)
              throw Exception("A impressão do pedido por relatório não está disponível nesta estação.");
            ImprimeRelatorio(pedido, impressoraWindows, QStringLiteral("'") + emissao + QStringLiteral("'"), copias);
          }
        } catch (const std::exception& e) {
          falhas.insert({id_venda, local});
          mensagens.push_back({QStringLiteral("Não foi possível imprimir os pedidos na impressora ") + impressoraWindows +
                                   QStringLiteral("\r\nDetalhes do erro: ") + QString::fromUtf8(e.what()),
                               false});
        }
      }
    }
  } catch (const std::exception& e) {
    // The run itself failed (a database error): nothing it claimed counts as printed.
    mensagens.push_back({QStringLiteral("Não foi possível imprimir os pedidos.\r\nDetalhes do erro: ") +
                             QString::fromUtf8(e.what()),
                         false});
    ++consultas_;
    TQuery u(servicos_.Conexao);
    DefineSQL(u, kSqlFalhaGeral);
    u.ParamByName(QStringLiteral("EMP")).Value = emp;
    u.ParamByName(QStringLiteral("RESERVA")).Value = reserva;
    try {
      u.ExecSQL();
    } catch (const std::exception&) {
      // The claim then expires on its own.
    }
    for (const ProdMensagem& m : mensagens) m.erro ? MostraErro(m.texto, kTituloAtencao) : MostraAviso(m.texto);
    return;
  }

  // 6. Marks, before any message box can hold the run up.
  if (!falhas.empty()) {
    QStringList lista;
    for (const auto& [venda, local] : falhas) lista << QStringLiteral("%1:%2").arg(venda).arg(local);
    ++consultas_;
    DefineSQL(q, kSqlFalhas);
    q.ParamByName(QStringLiteral("EMP")).Value = emp;
    q.ParamByName(QStringLiteral("RESERVA")).Value = reserva;
    q.ParamByName(QStringLiteral("FALHAS")).Value = lista.join(QLatin1Char(','));
    q.ExecSQL();
  }
  ++consultas_;
  DefineSQL(q, kSqlImpressas);
  q.ParamByName(QStringLiteral("EMP")).Value = emp;
  q.ParamByName(QStringLiteral("RESERVA")).Value = reserva;
  q.ExecSQL();

  for (const ProdMensagem& m : mensagens) m.erro ? MostraErro(m.texto, kTituloAtencao) : MostraAviso(m.texto);
}

void TImpressaoProducao::ImprimePrefechamentoMobile() {
  // The request is taken in the same statement that reads it: two printing
  // stations never print the same pre-bill.
  TQuery q(servicos_.Conexao);
  ++consultas_;
  if (!AbreSQL(q,
               QStringLiteral("update venda set imprimir_prefechamento_mobile = false\n"
                              " where emp_001 = :EMP and sit_001 = 21 and imprimir_prefechamento_mobile\n"
                              "returning ven_001 as id_venda"),
               {SessaoAtual.iEmp}))
    return;
  std::vector<int> vendas;
  for (; !q.Eof(); q.Next()) vendas.push_back(q.FieldByName(QStringLiteral("id_venda")).AsInteger());
  q.Close();
  std::sort(vendas.begin(), vendas.end());
  for (int id : vendas) {
    bool impresso = false;
    QString erro;
    ProdMensagensRetidas retidas;
    try {
      impresso = ImprimeVendaMobile(id);
    } catch (const EAbort&) {
      // Its own message was kept.
    } catch (const std::exception& e) {
      erro = QStringLiteral("Não foi possível imprimir o pré-fechamento da venda %1\r\nDetalhes do erro: %2")
                 .arg(id)
                 .arg(QString::fromUtf8(e.what()));
    }
    retidas.Encerra();
    if (impresso) {
      prefechamentosComFalha_.erase(id);
      retidas.Repete();
      continue;
    }
    // Asked for again, unless the sale left the pre-closed state meanwhile: the
    // next tick tries it once more.
    ++consultas_;
    ExecutaSQLParametros(servicos_.Conexao,
                         QStringLiteral("update venda set imprimir_prefechamento_mobile = true"
                                        " where ven_001 = :V and emp_001 = :EMP and sit_001 = 21"),
                         {id, SessaoAtual.iEmp});
    if (!prefechamentosComFalha_.insert(id).second) continue;
    retidas.Repete();
    if (!erro.isEmpty()) MostraAviso(erro);
  }
}
