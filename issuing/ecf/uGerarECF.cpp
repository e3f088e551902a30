#include "uGerarECF.h"

#include "uConfiguracaoECF.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <exception>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuDinheiro.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uSessao.h"

namespace {

TPreparaECF& Prepara() {
  static TPreparaECF p;
  return p;
}

std::string Std(const QString& s) { return s.toStdString(); }

int InteiroDoTexto(const QString& chave, const QString& texto) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) throw Exception(("'" + texto + "' is not a valid integer value (" + chave + ")").toStdString());
  return v;
}

// A rate with two decimals in the program's format: "18,00".
QString TaxaTexto(double perc) { return FormatoBR().FormataNumero(perc, 2, false); }

QString Linhas(const QString& antes, const QString& linha) {
  return antes.isEmpty() ? linha : antes + QStringLiteral("\r\n") + linha;
}

int NumeroOuZero(const std::string& s) {
  bool ok = false;
  const int v = QString::fromStdString(s).trimmed().toInt(&ok);
  return ok ? v : 0;
}

bool SemICMS(const QString& situacao) {
  static const QStringList isentos{"40", "41", "60", "400", "300", "500"};
  return isentos.contains(situacao);
}

// The ICMS of the coupon's taxed lines, each line net of its share of the
// subtotal's discount (shares in proportion to the lines, the last line taking
// what rounding left, so they sum to the discount), each tax rounded once.
double ICMSLiquido(const std::vector<TProdutoECF>& produtos, double desconto) {
  double bruto = 0;
  for (const TProdutoECF& p : produtos) bruto += p.total;
  bruto = ArredondaDinheiro(bruto);
  if (bruto <= 0) desconto = 0;
  double icms = 0, repartido = 0;
  for (std::size_t i = 0; i < produtos.size(); ++i) {
    const TProdutoECF& p = produtos[i];
    const double linha = p.total;
    const double parte = i + 1 == produtos.size() ? ArredondaDinheiro(desconto - repartido)
                                                  : ArredondaDinheiro(desconto * linha / bruto);
    repartido = ArredondaDinheiro(repartido + parte);
    if (!SemICMS(p.ICMS_CSTCSOSN)) icms += ArredondaDinheiro(ArredondaDinheiro(linha - parte) * p.ICMS_Perc / 100);
  }
  return ArredondaDinheiro(icms);
}

int CasasPrecoECF(TVURuECF& ecf) { return std::clamp(ecf.GetDecimaisPreco(), 0, 2); }

// What rebuilding the prices may move the printer's items away from the lines
// charged: each line by its quantity x half a unit of the price's last decimal,
// and by one cent the printer's rounding or truncation of the item.
double DesvioMaximoPrecos(const std::vector<TProdutoECF>& itens, int casas) {
  double limite = 0;
  for (const TProdutoECF& p : itens) limite += std::fabs(p.quantidade) * 0.5 * std::pow(10.0, -casas) + 0.01;
  return limite;
}

double TotalLinhas(const std::vector<TProdutoECF>& itens) {
  std::int64_t c = 0;
  for (const TProdutoECF& p : itens) c += CentavosDinheiro(p.total);
  return static_cast<double>(c) / 100.0;
}

QString Reais(double v) { return QString::asprintf("%.2f", v).replace(QLatin1Char('.'), QLatin1Char(',')); }

// A drift beyond the bound is no rounding: the lines were not charged at their
// quantity x price, and the coupon would not total the sale.
void ExigeDesvioDePrecos(double itensECF, const std::vector<TProdutoECF>& itens, int casas) {
  const double linhas = TotalLinhas(itens);
  const double limite = DesvioMaximoPrecos(itens, casas);
  if (std::fabs(itensECF - linhas) > limite + 1e-9)
    throw Exception(QStringLiteral("Os itens no ECF somam R$ %1 e os da venda R$ %2: a diferença passa do "
                                   "arredondamento dos preços (até R$ %3). O cupom não foi emitido.")
                        .arg(Reais(itensECF), Reais(linhas), Reais(limite))
                        .toStdString());
}

bool CupomAberto(TVURuECFEstado est) { return est == estVenda || est == estPagamento; }

}  // namespace

TCanceladosECF LeCanceladosECF(TVURuECF& ecf) {
  TCanceladosECF c;
  try {
    const TVURuECFCancelados l = ecf.LeCancelados();
    if (l.Tipo == TVURuECFCancelados::TTipo::Contador) {
      c.tipo = TCanceladosECF::Contador;
      c.valor = l.Contador;
    } else if (l.Tipo == TVURuECFCancelados::TTipo::Total) {
      c.tipo = TCanceladosECF::TotalCentavos;
      c.valor = CentavosDinheiro(l.Total);
    }
  } catch (const std::exception&) {
    // Unread is unknown: nothing is concluded from it.
    c = TCanceladosECF();
  }
  return c;
}

TCancelouECF CancelouECF(const TCanceladosECF& abertura, const TCanceladosECF& agora, bool temItens) {
  if (abertura.tipo == TCanceladosECF::Nenhum || abertura.tipo != agora.tipo) return TCancelouECF::Desconhecido;
  // Nothing but this coupon could be cancelled since it opened (the card
  // component may print its reports after it).
  if (agora.valor != abertura.valor) return TCancelouECF::Sim;
  // A cancelled total moves only by a coupon with a value in it.
  if (abertura.tipo == TCanceladosECF::TotalCentavos && !temItens) return TCancelouECF::Desconhecido;
  return TCancelouECF::Nao;
}

TPreparaECF DefinePreparaECF(TPreparaECF prepara) {
  TPreparaECF anterior = std::move(Prepara());
  Prepara() = std::move(prepara);
  return anterior;
}

bool AplicaConfiguracaoECF(TVURuECF& ecf) {
  const QString arq = ArquivoConfiguracao();
  ecf.SetPorta(Std(LerConfigTexto(QStringLiteral("CBECFPORTA"), arq, QString())));
  const TVURuECFModelo modelo = ModeloECFDeOrdinal(LerConfigInteiro(QStringLiteral("CBECFMODELO"), arq, 0));
  if (modelo == ecfECFVirtual) LigaECFVirtualPadrao(ecf);
  ecf.SetModelo(modelo);
  TLinhaSerialConfig linha;
  linha.baud = LerConfigTexto(QStringLiteral("CBECFBAUD"), arq, "9600");
  linha.dataBits = LerConfigTexto(QStringLiteral("CBECFDATABITS"), arq, "8");
  linha.paridade = LerConfigInteiro(QStringLiteral("CBECFPARITY"), arq, 0);
  linha.stopBits = LerConfigInteiro(QStringLiteral("CBECFSTOPBITS"), arq, 0);
  linha.handShake = LerConfigInteiro(QStringLiteral("CBECFHANDSHAKING"), arq, 0);
  // A speed or data size that is not a number is a broken settings file, told as such.
  InteiroDoTexto(QStringLiteral("CBECFBAUD"), linha.baud);
  InteiroDoTexto(QStringLiteral("CBECFDATABITS"), linha.dataBits);
  AplicaLinhaSerialECF(*ecf.Device(), linha);
  // The maker's library's two keys for its mirror and fiscal files are the
  // station's settings.
  ecf.ECF()->SetChavesMFD(Std(LerConfigTexto(QStringLiteral("edECFChaveMFD1"), arq, QString())),
                          Std(LerConfigTexto(QStringLiteral("edECFChaveMFD2"), arq, QString())));
  ecf.SetReTentar(LerConfigLogico(QStringLiteral("CKECFTENTARNOVAMENTE"), arq, false));
  // Never blocked here: the TEF waits and the operator's messages need them.
  ecf.SetBloqueiaMouseTeclado(false);
  ecf.SetExibeMensagem(LerConfigLogico(QStringLiteral("ckECFExibeMsg"), arq, false));
  ecf.SetArredondaPorQtd(LerConfigLogico(QStringLiteral("ckECFArredondaPorQtd"), arq, false));
  ecf.SetArredondaItemMFD(LerConfigLogico(QStringLiteral("ckECFArredondamentoItemMFD"), arq, false));
  ecf.SetTimeOut(LerConfigInteiro(QStringLiteral("edECFTimeOut"), arq, 0));
  ecf.SetIntervaloAposComando(LerConfigInteiro(QStringLiteral("edECFIntervaloAposComando"), arq, 0));
  ecf.SetMaxLinhasBuffer(LerConfigInteiro(QStringLiteral("edECFLinBuf"), arq, 0));
  ecf.SetPaginaDeCodigo(static_cast<std::uint16_t>(LerConfigInteiro(QStringLiteral("edECFPaginaCodigo"), arq, 0)));
  ecf.SetMsgTrabalhando(Std(LerConfigTexto(QStringLiteral("edECFMsgTrabalhando"), arq, QString())));
  ecf.SetMsgAguarde(Std(LerConfigTexto(QStringLiteral("edECFMsgAguarde"), arq, QString())));
  return LerConfigLogico(QStringLiteral("ckECFindiceFormaPagDuasCasas"), arq, false);
}

TECF::TECF() {
  if (Prepara()) Prepara()(*this);
  forma_pag_duas_casas = AplicaConfiguracaoECF(*this);
  Ativar();
}

QString NomeEstadoECF(TVURuECFEstado estado) {
  static const char* const nomes[] = {"Não Inicializada", "Desconhecido", "Livre",     "Venda",    "Pagamento",
                                      "Relatório",        "Bloqueada",    "Requer Z",  "Requer X", "Nao Fiscal"};
  const int i = static_cast<int>(estado);
  return i >= 0 && i < 10 ? QString::fromUtf8(nomes[i]) : QStringLiteral("Desconhecido");
}

GerarECF::GerarECF(QSqlDatabase conexao) : conexao_(conexao) {
  FVURuECF = std::make_unique<TECF>();
  FVURuTef = std::make_unique<TTEF>();
  LigaEventosTEF();
}

GerarECF::~GerarECF() {
  if (FVURuECF && FVURuECF->GetAtivo()) {
    try {
      FVURuECF->Desativar();
    } catch (const std::exception&) {
    }
  }
}

bool GerarECF::addProduto(const TProdutoECF& p) {
  aProdutos.push_back(p);
  return true;
}

bool GerarECF::addFormasPagto(const TPagamentoECF& p) {
  aPagto.push_back(p);
  return true;
}

QString GerarECF::AliquotaVenda(const QString& s, double perc) {
  if (s == QLatin1String("40") || s == QLatin1String("400")) return QStringLiteral("II");
  if (s == QLatin1String("41") || s == QLatin1String("300")) return QStringLiteral("NN");
  if (s == QLatin1String("60") || s == QLatin1String("500")) return QStringLiteral("FF");
  // In the program's decimal format ("18,00"), as the printer's table is
  // searched with it.
  return TaxaTexto(perc);
}

void GerarECF::LeVenda() {
  lr_TotalFederal = lr_TotalEstadual = lr_TotalMunicipal = 0;
  const QVariantList p{id_venda, id_empresa};
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral(
              "select coalesce(e.ven_cpfconsum, c.cli_004) as cpf, coalesce(v.nome_cliente, c.cli_002) as nome,"
              " es.est_003, c.cep_004, c.cli_008, c.cep_003, c.cidade_desc, c.uf, e.enc_007, e.enc_006,"
              " coalesce(em.crt_codigo, 0) as crt"
              " from venda v join encerravenda e on e.ven_001 = v.ven_001 and e.emp_001 = v.emp_001"
              " join empresas em on em.emp_001 = v.emp_001"
              " left join cidades ci on ci.cid_001 = em.cid_001"
              " left join estados es on es.est_001 = ci.est_001"
              " left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
              " where v.ven_001 = :venda and v.emp_001 = :empresa order by e.enc_001 desc limit 1"),
          p);
  if (q.Eof()) throw Exception("Venda " + std::to_string(id_venda) + " sem fechamento!");
  dest_CNPJCPF = q.Fields(0).AsString();
  dest_Nome = q.Fields(1).AsString();
  emit_uf = q.Fields(2).AsString();
  logradouro = q.Fields(3).AsString();
  numero = q.Fields(4).AsString();
  bairro = q.Fields(5).AsString();
  municipio = q.Fields(6).AsString();
  estado = q.Fields(7).AsString();
  double D = ArredondaDinheiro(q.Fields(8).AsFloat());
  double A = ArredondaDinheiro(q.Fields(9).AsFloat());
  const int regime = q.Fields(10).AsInteger();
  q.Close();
  if (D > 0 && A > 0) {
    if (D > A) {
      D = ArredondaDinheiro(D - A);
      A = 0;
    } else {
      A = ArredondaDinheiro(A - D);
      D = 0;
    }
  }
  totalDesconto = D;
  totalAcrescimo = A;

  AbreSQL(q,
          QStringLiteral(
              "select m.mat_001, m.mat_003, u.uni_003, i.ite_002, round(i.ite_005 / i.ite_002, 3),"
              " coalesce((select b.aliqestadual from ibpt b where b.ncm = m.ncm order by b.ibpt_001 limit 1),"
              "  em.aliqestadualpadrao, 0),"
              " coalesce((select b.aliqmunicipal from ibpt b where b.ncm = m.ncm order by b.ibpt_001 limit 1),"
              "  em.aliqmunicipalpadrao, 0),"
              " coalesce((select b.aliqfednacional from ibpt b where b.ncm = m.ncm order by b.ibpt_001 limit 1),"
              "  em.aliqfednacionalpadrao, 0),"
              " m.cst_consumidor, m.cso_codigo, m.icms, i.ite_005"
              " from vendaitem i join materiais m on m.mat_001 = i.mat_001 and m.emp_001 = i.emp_001"
              " left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001"
              " join empresas em on em.emp_001 = i.emp_001"
              " where i.ven_001 = :venda and i.emp_001 = :empresa and i.sit_001 not in (0, 1, 2, 3)"
              " order by i.ite_001"),
          p);
  for (; !q.Eof(); q.Next()) {
    TProdutoECF it;
    it.codigo = q.Fields(0).AsString();
    it.descricao = q.Fields(1).AsString();
    it.unidade = q.Fields(2).AsString();
    it.quantidade = std::round(q.Fields(3).AsFloat() * 10000) / 10000;
    // The price rebuilt at the decimals the printer is sent (two, fewer when
    // the printer takes fewer); the line keeps the value it was charged.
    it.unitario = ArredondarMeioPar(q.Fields(4).AsFloat(), -CasasPrecoECF(*FVURuECF));
    it.total = ArredondaDinheiro(q.Fields(11).AsFloat());
    const double total = it.total;
    lr_TotalEstadual += ArredondaDinheiro(total * q.Fields(5).AsFloat() / 100);
    lr_TotalMunicipal += ArredondaDinheiro(total * q.Fields(6).AsFloat() / 100);
    lr_TotalFederal += ArredondaDinheiro(total * q.Fields(7).AsFloat() / 100);
    it.ICMS_CSTCSOSN = regime == 3 ? QString::asprintf("%02d", q.Fields(8).AsInteger()) : q.Fields(9).AsString();
    it.ICMS_Perc = ArredondaDinheiro(q.Fields(10).AsFloat());
    // A free line adds nothing to the coupon, and no printer sells an item
    // at a price of zero: the coupon goes without it.
    if (CentavosDinheiro(it.total) == 0) continue;
    addProduto(it);
  }
  q.Close();

  // A card the closing charged carries its approval (the authorisation the
  // closing took from the card service): it is registered like cash, never
  // charged a second time.
  AbreSQL(q,
          QStringLiteral(
              "select it.ite_003 + coalesce(it.troco_dinheiro, 0), f.codigo_ecf, f.for_002, coalesce(f.b_tef, false),"
              " it.ite_001, coalesce(it.autorizacao, '') <> '' or it.tef_transacao is not null,"
              " coalesce(it.troco_dinheiro, 0)"
              " from encerravendaitem it join encerravenda e on e.enc_001 = it.enc_001 and e.emp_001 = it.emp_001"
              " join formapgto f on f.for_001 = it.id_formapgto and f.emp_001 = it.emp_001"
              " where e.ven_001 = :venda and e.emp_001 = :empresa"
              " order by coalesce(f.b_tef, false), it.ite_001"),
          p);
  for (; !q.Eof(); q.Next()) {
    TPagamentoECF pg;
    pg.valor = ArredondaDinheiro(q.Fields(0).AsFloat());
    pg.codigoECF = FVURuECF->forma_pag_duas_casas ? QString::asprintf("%.2d", q.Fields(1).AsInteger())
                                                  : QString::asprintf("%d", q.Fields(1).AsInteger());
    pg.descricao = q.Fields(2).AsString();
    pg.usa_tef = q.Fields(3).AsBoolean();
    pg.numero_pagamento = q.Fields(4).AsInteger();
    pg.aprovado = q.Fields(5).AsBoolean();
    pg.troco = ArredondaDinheiro(q.Fields(6).AsFloat());
    addFormasPagto(pg);
  }
}

bool GerarECF::Emitir(int Ven_001, int Emp_001) {
  id_venda = Ven_001;
  id_empresa = Emp_001;
  LeVenda();
  if (!EmitirECF(mensagem)) {
    if (duvida_) throw Exception(mensagem.toStdString());
    return false;
  }
  if (cupomGravado_) return true;  // written back the moment the cards closed it
  try {
    GravaCupom(numero_cupom);
  } catch (const std::exception& e) {
    // The printer closed the coupon: it stands whatever the database says; the
    // closing's finish (or the retry) records the COO the claim holds.
    gravado = false;
    aviso = QStringLiteral("Cupom %1 emitido, mas não gravado na venda: %2")
                .arg(numero_cupom)
                .arg(QString::fromStdString(e.what()));
  }
  return true;
}

void GerarECF::GravaCupom(int coo) {
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("update venda set numero_cupom = :coo, tipofiscal = 'ECF', ven_038 = cast(:texto as varchar(30)),"
                         " ven_036 = coalesce(nullif(:serie, ''), ven_036), ven_037 = localtimestamp"
                         " where ven_001 = :venda and emp_001 = :empresa returning ven_037"),
          {coo, QString::number(coo), serie_ecf, id_venda, id_empresa});
  if (!q.Eof()) emissao = q.Fields(0).AsDateTime();
}

bool GerarECF::VerificaAliquotasCadastradas(QString& msg) {
  msg.clear();
  bool ok = true;
  for (const TProdutoECF& p : aProdutos) {
    if (SemICMS(p.ICMS_CSTCSOSN)) continue;
    if (!FVURuECF->AchaICMSAliquota(p.ICMS_Perc, ' ')) {
      msg = Linhas(msg, QStringLiteral("Aliquota ") + TaxaTexto(p.ICMS_Perc) + QStringLiteral(" do produto ") +
                            p.descricao +
                            QStringLiteral(" não encontrada no ECF!"));
      ok = false;
    }
  }
  return ok;
}

bool GerarECF::VerificaFormasPagamentoCadastradas(QString& msg) {
  msg.clear();
  bool ok = true;
  for (const TPagamentoECF& p : aPagto) {
    if (!FVURuECF->AchaFPGIndice(Std(p.codigoECF))) {
      msg = Linhas(msg, QStringLiteral("Índice %1 da forma de pagamento %2 não encontrada no ECF!")
                            .arg(p.codigoECF, p.descricao));
      ok = false;
    }
  }
  return ok;
}

bool GerarECF::EmitirECF(QString& msg) {
  msg.clear();
  TVURuECF& ecf = *FVURuECF;
  etapa_ = TEtapa::Antes;
  itens_ = 0;
  coo_aberto_ = 0;
  cancelados_aberto_ = TCanceladosECF();
  reservaGravada_ = false;
  try {
    try {
      ecf.TestaPodeAbrirCupom();
    } catch (const std::exception&) {
      // A coupon left open (a sale held in doubt, a station that died) is
      // settled before this sale opens its own; anything else stands.
      if (!AcertaCupomEncontradoAberto()) throw;
      ecf.TestaPodeAbrirCupom();
    }
    if (!VerificaAliquotasCadastradas(msg)) return false;
    msg.clear();
    if (!VerificaFormasPagamentoCadastradas(msg)) return false;
    {
      // The items as the printer will total them, checked before it opens a coupon.
      if (aProdutos.empty()) throw Exception("A venda não tem itens de valor para o cupom. O cupom não foi emitido.");
      double previsto = 0;
      for (const TProdutoECF& p : aProdutos)
        previsto += ecf.CalculaTotalItem(p.unitario, ArredondarMeioPar(p.quantidade, -ecf.GetDecimaisQtd()), 2);
      ExigeDesvioDePrecos(ArredondaDinheiro(previsto), aProdutos, CasasPrecoECF(ecf));
    }

    // Known before the opening: an opening of unknown fate is held in doubt
    // on this printer.
    serie_ecf = QString::fromStdString(ecf.GetNumSerie()).trimmed();
    etapa_ = TEtapa::Abrindo;
    if (!dest_CNPJCPF.isEmpty()) {
      const QString endereco =
          logradouro.trimmed().isEmpty()
              ? QString()
              : QStringLiteral("%1 %2, %3, %4, %5").arg(logradouro, numero, bairro, municipio, estado).trimmed();
      ecf.AbreCupom(Std(dest_CNPJCPF), Std(dest_Nome), Std(endereco), false);
    } else {
      ecf.AbreCupom();
    }
    etapa_ = TEtapa::Aberto;
    const int coo = NumeroOuZero(ecf.GetNumCupom());
    // Without its number the coupon could not be asked about later: it goes
    // now, before anything is sold on it.
    if (coo <= 0)
      throw Exception("O ECF não informou o número (COO) do cupom aberto. O cupom não foi emitido.");
    cancelados_aberto_ = LeCanceladosECF(ecf);
    coo_aberto_ = coo;
    reservaGravada_ = true;
    if (OnCupomAberto) OnCupomAberto(serie_ecf, coo, cancelados_aberto_);

    for (const TProdutoECF& p : aProdutos) {
      ecf.VendeItem(Std(p.codigo), Std(p.descricao), Std(AliquotaVenda(p.ICMS_CSTCSOSN, p.ICMS_Perc)), p.quantidade,
                    p.unitario, 0, Std(p.unidade), "$", "D", -1);
      ++itens_;
    }
    // What the printer summed: it rounds or truncates each item its own way.
    // The unit prices rebuilt at the printer's decimals make the items differ
    // from what the lines were charged by up to each quantity x half a unit of
    // the last decimal (60 x 1.67 = 100.20 for a line of 100.00): the subtotal
    // takes that difference, so the coupon totals the sale.
    const double total = ArredondaDinheiro(ecf.GetSubtotal());
    ExigeDesvioDePrecos(total, aProdutos, CasasPrecoECF(ecf));
    const double liquido = totalDesconto > 0 ? -totalDesconto : (totalAcrescimo > 0 ? totalAcrescimo : 0);
    const double ajuste = ArredondaDinheiro(TotalLinhas(aProdutos) + liquido - total);
    ecf.SubtotalizaCupom(ajuste, TextoParaBytesAnsi(Std(SessaoAtual.sInfoDevSistema2)));

    TVURuECFRodape& r = ecf.InfoRodapeCupom();
    r.CupomMania = emit_uf == QLatin1String("RJ");
    r.MinasLegal = emit_uf == QLatin1String("MG");
    r.ParaibaLegal = emit_uf == QLatin1String("PB");
    r.NotaLegalDF.Imprimir = emit_uf == QLatin1String("DF");
    if (r.NotaLegalDF.Imprimir) {
      r.NotaLegalDF.ProgramaDeCredito = true;
      // The coupon's own ICMS, which the programme credits the consumer on,
      // on what the consumer paid: each line net of its share of the
      // subtotal's discount.
      r.NotaLegalDF.ValorICMS = ICMSLiquido(aProdutos, ajuste < 0 ? -ajuste : 0);
      r.NotaLegalDF.ValorISS = 0;
    }
    r.Imposto.ValorAproximadoFederal = ArredondaDinheiro(lr_TotalFederal);
    r.Imposto.ValorAproximadoEstadual = ArredondaDinheiro(lr_TotalEstadual);
    r.Imposto.ValorAproximadoMunicipal = ArredondaDinheiro(lr_TotalMunicipal);
    r.Imposto.Fonte = "IBPT/FECOMERCIO (" + Std(LerConfigTexto(QStringLiteral("IBPTCHAVE"), QString())) + ")";
    r.Imposto.ModoCompacto = true;
    r.NF.clear();

    // A card the closing charged is paid like cash; one without an approval is
    // charged here, through the TEF component, which registers the cards and
    // closes the coupon once they cover its balance.
    // The component closes the coupon the moment its cards cover the balance,
    // so no change can be given after them: with a card still to charge, the
    // cash goes in net of its change (tendered in full, it would leave the
    // card more than the balance, and the card would be refused).
    const bool cartoesAqui =
        std::any_of(aPagto.begin(), aPagto.end(), [](const TPagamentoECF& p) { return p.usa_tef && !p.aprovado; });
    int indice_tef = 0;
    bool cartoes = false;
    for (const TPagamentoECF& p : aPagto) {
      if (!p.usa_tef || p.aprovado) {
        ecf.EfetuaPagamento(Std(p.codigoECF), cartoesAqui ? ArredondaDinheiro(p.valor - p.troco) : p.valor, "", false);
        continue;
      }
      cartoes = true;
      PagaCartaoTEF(p, indice_tef++);
    }
    // A coupon still open after every payment was not paid in full.
    if (!cartoes) {
      ecf.FechaCupom(TextoParaBytesAnsi(Std(SessaoAtual.sInfoDevSistema1)));
    } else if (!cupomFechado_) {
      throw Exception("Operação TEF cancelada!");
    }
    // The card vouchers are documents of their own: the printer's last COO is
    // then theirs, not the coupon's.
    numero_cupom = coo_aberto_ > 0 ? coo_aberto_ : NumeroOuZero(ecf.GetNumCupom());
  } catch (const std::exception& e) {
    msg = QStringLiteral("Erro : ") + QString::fromStdString(e.what()) + QStringLiteral("\r\nStatus do ECF: ");
    // Once the coupon is open (or its opening sent), a failure is not "not
    // issued" by itself: the printer may have opened or closed it before its
    // answer was lost. Only the printer's word settles it.
    TDesfecho desfecho = TDesfecho::NaoEmitido;
    if (cupomFechado_)
      desfecho = TDesfecho::Emitido;
    else if (etapa_ == TEtapa::Aberto)
      desfecho = DesfechoCupomAberto();
    else if (etapa_ == TEtapa::Abrindo)
      desfecho = DesfechoAbertura();
    TVURuECFEstado est = estDesconhecido;
    try {
      est = ecf.GetEstado();
    } catch (const std::exception&) {
    }
    msg += NomeEstadoECF(est);
    if (desfecho == TDesfecho::Duvida) {
      duvida_ = true;
      // The claim keeps what is known, so its settling asks this printer.
      if (!reservaGravada_ && OnCupomAberto) {
        try {
          reservaGravada_ = true;
          OnCupomAberto(serie_ecf, coo_aberto_, cancelados_aberto_);
        } catch (const std::exception&) {
        }
      }
      msg += coo_aberto_ > 0
                 ? QStringLiteral("\r\nNão foi possível confirmar no ECF se o cupom %1 foi emitido: a venda fica "
                                  "reservada até o ECF ser consultado novamente.")
                       .arg(coo_aberto_)
                 : QStringLiteral("\r\nNão foi possível confirmar no ECF se o cupom foi aberto: a venda fica "
                                  "reservada até o ECF ser consultado novamente.");
      numero_cupom = 0;
      return false;
    }
    if (desfecho == TDesfecho::Emitido) {
      // The printer closed the coupon (its cards registered, or its answer
      // lost) before this failed: the coupon stands and is recorded; what
      // failed after it is a warning.
      if (cupomFechado_) aviso = msg;
      msg.clear();
      numero_cupom = coo_aberto_;
    } else {
      // An opened coupon was cancelled by the check above (or by the card
      // component), and so was one the opening left open.
      // Approved cards still waiting go with the coupon.
      if (FVURuTef && FVURuTef->RespostasPendentes().Count() > 0) {
        try {
          FVURuTef->CancelarTransacoesPendentes();
        } catch (const std::exception&) {
        }
      }
      numero_cupom = 0;
      return false;
    }
  }
  // The coupon is closed on the printer: nothing after this may make it vanish.
  if (OnCupomFechado) {
    try {
      OnCupomFechado(numero_cupom);
    } catch (const std::exception& e) {
      aviso = QString::fromStdString(e.what());
    }
  }
  return true;
}

TVURuECFEstado GerarECF::EstadoNoPrazo() {
  TVURuECF& ecf = *FVURuECF;
  // A printer busy with what it was sent answers once it is done: the state
  // is asked again until the time-out has passed.
  QElapsedTimer desde;
  desde.start();
  const qint64 limite = std::max(1, ecf.GetTimeOut()) * 1000LL;
  for (;;) {
    try {
      const TVURuECFEstado est = ecf.GetEstado();
      if (est != estDesconhecido && est != estNaoInicializada) return est;
    } catch (const std::exception&) {
    }
    if (desde.elapsed() >= limite) return estDesconhecido;
    QThread::msleep(100);
  }
}

bool GerarECF::CancelaConfirmado() {
  try {
    FVURuECF->CancelaCupom();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

GerarECF::TDesfecho GerarECF::DesfechoAbertura() {
  const TVURuECFEstado est = EstadoNoPrazo();
  if (est == estDesconhecido) return TDesfecho::Duvida;
  // The printer had no coupon open before: one open now is this opening's.
  if (CupomAberto(est)) return CancelaConfirmado() ? TDesfecho::NaoEmitido : TDesfecho::Duvida;
  return TDesfecho::NaoEmitido;
}

GerarECF::TDesfecho GerarECF::DesfechoCupomAberto() {
  TVURuECF& ecf = *FVURuECF;
  try {
    TVURuECFEstado est = EstadoNoPrazo();
    if (est == estDesconhecido) return TDesfecho::Duvida;
    if (CupomAberto(est)) {
      // Still open: cancelled. A cancellation the printer took is its word
      // that the coupon is gone; one of unknown fate is asked about below.
      if (CancelaConfirmado()) return TDesfecho::NaoEmitido;
      est = EstadoNoPrazo();
      if (est == estDesconhecido || CupomAberto(est)) return TDesfecho::Duvida;
    }
    const QString serie = QString::fromStdString(ecf.GetNumSerie()).trimmed();
    if (serie != serie_ecf) return TDesfecho::Duvida;
    const int coo = NumeroOuZero(ecf.GetNumCupom());
    switch (CancelouECF(cancelados_aberto_, LeCanceladosECF(ecf), itens_ > 0)) {
      case TCancelouECF::Sim: return TDesfecho::NaoEmitido;
      case TCancelouECF::Desconhecido: return TDesfecho::Duvida;
      case TCancelouECF::Nao: break;
    }
    // Free, the coupon its last document, nothing cancelled since it opened:
    // the printer closed it and only the answer was lost.
    return coo == coo_aberto_ && est == estLivre ? TDesfecho::Emitido : TDesfecho::Duvida;
  } catch (const std::exception&) {
    return TDesfecho::Duvida;
  }
}

bool GerarECF::AcertaCupomEncontradoAberto() {
  TVURuECF& ecf = *FVURuECF;
  QString serie;
  int coo = 0;
  try {
    if (!CupomAberto(ecf.GetEstado())) return false;
    serie = QString::fromStdString(ecf.GetNumSerie()).trimmed();
    coo = NumeroOuZero(ecf.GetNumCupom());
    // An open coupon is no issued document, whichever sale it was opened
    // for: it is cancelled, and only once the printer took the cancellation
    // is the claim that held it told so.
    if (!CancelaConfirmado()) return false;
  } catch (const std::exception&) {
    return false;
  }
  // The coupon is gone whatever the database says: a claim not told here
  // finds the printer's cancellation when it is settled.
  try {
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update encerramento_reserva set ecf_coo = null, ecf_cancelados = null,"
                                        " ecf_cancelados_tipo = null where id_empresa = :emp and ecf_serie = :serie"
                                        " and (ecf_coo = :coo or ecf_coo = 0)"),
                         {id_empresa, serie, coo});
  } catch (const std::exception&) {
  }
  return true;
}

// ---- The closings' issuer ----

namespace {

TResultadoFiscal Resultado(const GerarECF& g, bool emitido) {
  TResultadoFiscal f;
  f.emitido = emitido;
  f.mensagem = emitido ? g.aviso : g.mensagem;
  if (emitido) {
    // The coupon stands; what failed after it (its write-back, a card line) is told.
    f.aviso = g.aviso;
    f.numero = g.numero_cupom;
    f.chave = QString::number(g.numero_cupom);
    f.serie = g.serie_ecf;
    f.emissao = g.emissao.isValid() ? g.emissao : QDateTime::currentDateTime();
    // The closing's finish writes the same four columns of the sale from what
    // it recorded, so a write-back that failed here loses nothing.
  }
  return f;
}

}  // namespace

TResultadoFiscal TEmissorECF::Emite(TDocumentoFiscal documento, int id_venda, int id_empresa, const QString& textoTef) {
  if (documento != TDocumentoFiscal::ECF) {
    if (outros_) return outros_->Emite(documento, id_venda, id_empresa, textoTef);
    TResultadoFiscal f;
    f.mensagem = QStringLiteral("Emissão fiscal não disponível nesta estação!");
    return f;
  }
  GerarECF g;
  if (OnCriar) OnCriar(g);
  QSqlDatabase conexao = ConexaoPrincipal();
  auto aberto = g.OnCupomAberto;
  g.OnCupomAberto = [&, aberto](const QString& serie, int coo, const TCanceladosECF& cancelados) {
    if (aberto) aberto(serie, coo, cancelados);
    const bool lido = cancelados.tipo != TCanceladosECF::Nenhum;
    ExecutaSQLParametros(
        conexao,
        QStringLiteral("update encerramento_reserva set ecf_serie = :serie, ecf_coo = :coo, ecf_cancelados = :canc,"
                       " ecf_cancelados_tipo = :tipo where id_empresa = :emp and id_venda = :venda"),
        {serie, coo, lido ? QVariant(cancelados.valor) : QVariant(QMetaType(QMetaType::LongLong)),
         lido ? QVariant(static_cast<int>(cancelados.tipo)) : QVariant(QMetaType(QMetaType::Int)), id_empresa,
         id_venda});
  };
  const bool ok = g.Emitir(id_venda, id_empresa);
  return Resultado(g, ok);
}

void TEmissorECF::CancelaAberturaSemRegistro() {
  try {
    GerarECF g;
    if (OnCriar) OnCriar(g);
    TVURuECF& ecf = *g.FVURuECF;
    const TVURuECFEstado est = ecf.GetEstado();
    if (est != estVenda && est != estPagamento) return;
    const QString serie = QString::fromStdString(ecf.GetNumSerie()).trimmed();
    const int coo = NumeroOuZero(ecf.GetNumCupom());
    TQuery q(ConexaoPrincipal());
    if (AbreSQL(q,
                QStringLiteral("select 1 from encerramento_reserva where ecf_serie = :serie and ecf_coo = :coo limit 1"),
                {serie, coo}))
      return;
    ecf.CancelaCupom();
  } catch (const std::exception&) {
    // A printer that cannot be asked now is asked again by the retry, which
    // refuses to open a coupon over an open one.
  }
}

TSituacaoDocumento TEmissorECF::Consulta(TDocumentoFiscal documento, int id_venda, int id_empresa,
                                         TResultadoFiscal& resultado) {
  if (documento != TDocumentoFiscal::ECF)
    return outros_ ? outros_->Consulta(documento, id_venda, id_empresa, resultado) : TSituacaoDocumento::Desconhecida;
  mensagemConsulta.clear();
  TQuery q(ConexaoPrincipal());
  AbreSQL(q,
          QStringLiteral("select ecf_serie, ecf_coo, ecf_cancelados, coalesce(ecf_cancelados_tipo, 0)"
                         " from encerramento_reserva where id_empresa = :emp and id_venda = :venda"),
          {id_empresa, id_venda});
  // No coupon recorded: the station died before the printer was asked, or
  // between the opening and its record. A coupon this printer holds open that
  // no claim names is that opening's, never issued: cancelled now, so the
  // retry finds the printer free.
  if (q.Eof() || q.Fields(1).IsNull()) {
    q.Close();
    CancelaAberturaSemRegistro();
    return TSituacaoDocumento::NaoEmitido;
  }
  const QString serie = q.Fields(0).AsString();
  const int coo = q.Fields(1).AsInteger();
  TCanceladosECF cancelados;
  if (!q.Fields(2).IsNull() && q.Fields(3).AsInteger() != 0) {
    cancelados.tipo = static_cast<TCanceladosECF::TTipo>(q.Fields(3).AsInteger());
    cancelados.valor = q.Fields(2).AsLargeInt();
  }
  q.Close();
  // A coupon the cards closed was written back into the sale at that moment;
  // its vouchers came after it, so the printer's last COO is not its own. The
  // sale's record holds while that printer has cancelled nothing since.
  AbreSQL(q,
          QStringLiteral("select ven_037 from venda where ven_001 = :venda and emp_001 = :emp"
                         " and tipofiscal = 'ECF' and numero_cupom = :coo"),
          {id_venda, id_empresa, coo});
  const bool gravadoNaVenda = coo > 0 && !q.Eof();
  const QDateTime emissaoGravada = gravadoNaVenda ? q.Fields(0).AsDateTime() : QDateTime();
  q.Close();
  GerarECF g;
  if (OnCriar) OnCriar(g);
  g.id_venda = id_venda;
  g.id_empresa = id_empresa;
  TVURuECF& ecf = *g.FVURuECF;
  const TVURuECFEstado est = g.EstadoNoPrazo();
  const auto desconhecida = [&](const QString& texto) {
    mensagemConsulta = texto;
    resultado.mensagem = mensagemConsulta;
    return TSituacaoDocumento::Desconhecida;
  };
  if (est == estDesconhecido)
    return desconhecida(QStringLiteral("Não foi possível confirmar o cupom desta venda: o ECF (série %1) não "
                                       "informou seu estado. Verifique o ECF antes de emitir novamente.")
                            .arg(serie));
  const QString serieAtual = QString::fromStdString(ecf.GetNumSerie()).trimmed();
  if (serieAtual != serie)
    return desconhecida(QStringLiteral("Não foi possível confirmar o cupom %1 desta venda: o ECF ligado não é o "
                                       "que o abriu. Verifique o ECF (série %2) antes de emitir novamente.")
                            .arg(coo)
                            .arg(serie));
  // An opening whose fate was not known: a coupon open now is its own (the
  // printer had none open before it), and goes; none open, none was made.
  if (coo == 0) {
    if (!CupomAberto(est)) return TSituacaoDocumento::NaoEmitido;
    if (g.CancelaConfirmado()) return TSituacaoDocumento::NaoEmitido;
    return desconhecida(QStringLiteral("Não foi possível cancelar o cupom aberto no ECF (série %1) por esta venda. "
                                       "Verifique o ECF antes de emitir novamente.")
                            .arg(serie));
  }
  const int cooAtual = NumeroOuZero(ecf.GetNumCupom());
  if (gravadoNaVenda && cooAtual >= coo &&
      CancelouECF(cancelados, LeCanceladosECF(ecf), true) == TCancelouECF::Nao) {
    TResultadoFiscal f;
    f.emitido = true;
    f.numero = coo;
    f.chave = QString::number(coo);
    f.serie = serie;
    f.emissao = emissaoGravada;
    resultado = f;
    return TSituacaoDocumento::Emitido;
  }
  const QString naoConfirmado =
      QStringLiteral("Não foi possível confirmar o cupom %1 desta venda: o ECF ligado não tem esse cupom como "
                     "último documento. Verifique o ECF (série %2) antes de emitir novamente.")
          .arg(coo)
          .arg(serie);
  if (cooAtual != coo) return desconhecida(naoConfirmado);
  if (CupomAberto(est)) {
    if (g.CancelaConfirmado()) return TSituacaoDocumento::NaoEmitido;
    return desconhecida(naoConfirmado);
  }
  // The items the coupon carried are not known here: a cancelled total that
  // did not move cannot tell a closed coupon from an empty one cancelled.
  switch (CancelouECF(cancelados, LeCanceladosECF(ecf), false)) {
    case TCancelouECF::Sim: return TSituacaoDocumento::NaoEmitido;
    case TCancelouECF::Desconhecido: return desconhecida(naoConfirmado);
    case TCancelouECF::Nao: break;
  }
  if (est != estLivre) return desconhecida(naoConfirmado);
  g.numero_cupom = coo;
  g.serie_ecf = serie;
  try {
    g.GravaCupom(coo);
  } catch (const std::exception& e) {
    g.aviso = QString::fromStdString(e.what());
  }
  resultado = Resultado(g, true);
  return TSituacaoDocumento::Emitido;
}

void InstalaEmissorECF() {
  static TEmissorECF* emissor = nullptr;
  if (emissor) return;
  emissor = new TEmissorECF(EmissorFiscal());
  DefineEmissorFiscal(emissor);
}
