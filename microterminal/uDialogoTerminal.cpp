// The order dialogue: show states (even) clear the display, write their screen
// and arm an input; read states (odd) act once the input completes.
#include <QRegularExpression>

#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uServidorTerminal.h"

namespace {

const QString kMascaraETX = QString(QLatin1Char(kETX));

bool EhESC(const QString& v) { return v == QString(QLatin1Char(kESC)); }

// Digits typed into a "9" mask may hold "/" or "-", which read as no number.
std::optional<qint64> LeInteiro(const QString& texto) {
  bool ok = false;
  const qint64 n = texto.toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace

void TServidorMicroTerminal::Passo(TTerminal& t) {
  const bool kestin = Versao == TVersaoMicroTerminal::Kestin;
  switch (t.estado) {
    case 30:
      terminalDisplayLimpar(t);
      terminalDisplayEnviar(t, QStringLiteral("COMANDA:"));
      terminalGet(t, QStringLiteral("****"));
      t.estado = 31;
      break;
    case 31: {
      if (!terminalTeclaTratar(t)) break;
      const auto n = LeInteiro(t.teclado);
      if (t.teclado.isEmpty() || EhESC(t.teclado) || !n) {
        t.estado = 30;
        break;
      }
      t.numComanda = int(*n);
      terminalDisplayLimpar(t);
      MensagemTemporizada(t, QStringLiteral("COMANDA:") + t.teclado, 20);
      break;
    }
    case 20:
      terminalDisplayLimpar(t);
      terminalDisplayEnviar(t, QStringLiteral("V.TOTAL: ") + FormatoBR().FormataNumero(t.valorTotal, 2, false));
      terminalDisplayPosicionar(t, 2, 1);
      terminalDisplayEnviar(t, QStringLiteral("PRODUTO: "));
      terminalGet(t, QStringLiteral("99999"));
      t.estado = 21;
      break;
    case 21:
      EstadoProduto(t);
      break;
    case 22: {
      t.delai = 0;
      terminalDisplayLimpar(t);
      const TVendaItem& i = *t.itens.back();
      terminalDisplayEnviar(t, i.descricao);
      terminalDisplayPosicionar(t, 2, 1);
      terminalDisplayEnviar(t, i.unidade == QLatin1String("KG") || i.pesoBalanca ? QStringLiteral("QTD/KG: ")
                                                                                 : QStringLiteral("QTD: "));
      terminalGet(t, QStringLiteral("9999999"));
      t.estado = 23;
      break;
    }
    case 23:
      EstadoQuantidade(t);
      break;
    case 24:
      terminalDisplayLimpar(t);
      terminalDisplayEnviar(t, QStringLiteral("AGUARDANDO PESO..."));
      t.teclado.clear();
      terminalBalanca(t);
      t.estado = 25;
      t.delai = 4;
      break;
    case 25:
      EstadoPeso(t);
      break;
    case 60:
      if (!kestin) {
        t.estado = 20;
        break;
      }
      terminalDisplayLimpar(t);
      terminalDisplayEnviar(t, QStringLiteral("OBS:"));
      terminalGet(t, QStringLiteral("****"));
      t.estado = 61;
      break;
    case 61:
      EstadoObs(t);
      break;
    case 90:
      terminalDisplayLimpar(t);
      terminalDisplayEnviar(t, QStringLiteral("FECHAR VENDA?"));
      terminalDisplayPosicionar(t, 2, 1);
      terminalDisplayEnviar(t, QStringLiteral("1-SIM      2-NAO"));
      terminalGet(t, QStringLiteral("9"));
      t.estado = 91;
      break;
    case 91:
      if (!terminalTeclaTratar(t)) break;
      if (t.teclado.isEmpty()) {
        t.estado = 90;
      } else if (EhESC(t.teclado) || t.teclado == QLatin1String("2")) {
        t.imprimir = false;
        t.teclado.clear();
        t.estado = 20;
      } else {
        t.imprimir = true;
        t.estado = 92;
      }
      break;
    case 92:
      EstadoGrava(t);
      break;
    case 40:
      terminalDisplayLimpar(t);
      terminalDisplayEnviar(t, QStringLiteral(" DESEJA IMPRIMIR ?"));
      terminalDisplayPosicionar(t, 2, 1);
      terminalDisplayEnviar(t, QStringLiteral("1-SIM      2-NAO"));
      terminalGet(t, QStringLiteral("9"));
      t.estado = 41;
      break;
    case 41:
      if (!terminalTeclaTratar(t)) break;
      if (t.teclado.isEmpty()) {
        t.estado = 40;
        break;
      }
      {
        const bool imprimiu = EhESC(t.teclado) || t.teclado == QLatin1String("2") || imprima(t);
        terminalLimparVariaveis(t);
        if (!imprimiu) {
          // The waiter learns it here, before the next order: the kitchen has
          // no ticket of these lines yet.
          terminalDisplayLimpar(t);
          terminalDisplayEnviar(t, QStringLiteral("COMANDA NAO IMPRESSA"));
          terminalDisplayPosicionar(t, 2, 1);
          terminalDisplayEnviar(t, QStringLiteral("TECLE P/ CONTINUAR"));
        }
      }
      t.estado = ESTADOFINAL;
      break;
    case ESTADOFINAL:
      if (!terminalTeclaTratar(t)) break;
      terminalLimparVariaveis(t);
      t.estado = ESTADOINICIAL;
      break;
    case ESTADOESPERAR:
      t.estado = t.estadoProximo;
      t.estadoProximo = -2;
      break;
    default:
      break;
  }
}

void TServidorMicroTerminal::EstadoProduto(TTerminal& t) {
  if (!terminalTeclaTratar(t)) return;
  if (t.teclado.isEmpty()) {
    t.estado = t.tecla == QString(QLatin1Char(kCR)) && !t.itens.empty() ? 90 : 20;
    return;
  }
  if (EhESC(t.teclado)) {
    t.valorTotal = 0;
    t.operadorID = 0;
    t.numComanda = 0;
    t.operadorNome.clear();
    t.itens.clear();
    t.estado = 30;
    return;
  }
  const auto codigo = LeInteiro(QStringLiteral("0") + t.teclado);
  const TProdutoMicroTerminal p =
      codigo && *codigo <= INT_MAX ? produtoGet(conexao_(), int(*codigo)) : TProdutoMicroTerminal{};
  if (!p.achado) {
    t.teclado.clear();
    terminalDisplayLimpar(t);
    terminalDisplayEnviar(t, QStringLiteral("PRODUTO NAO"));
    terminalDisplayPosicionar(t, 2, 1);
    MensagemTemporizada(t, QStringLiteral("ENCONTRADO"), 20);
    return;
  }
  auto i = std::make_unique<TVendaItem>();
  i->idProduto = int(*codigo);
  i->idMaterial = p.mat_001;
  i->valor = p.preco;
  i->descricao = p.nome.left(16);
  i->pesar = p.pesar;
  i->unidade = p.unidade;
  i->pesoBalanca = p.pesoBalanca;
  t.itens.push_back(std::move(i));
  if (p.pesar) {
    terminalGet(t, kMascaraETX);
    t.estado = 24;
  } else {
    t.estado = 22;
  }
}

void TServidorMicroTerminal::EstadoQuantidade(TTerminal& t) {
  if (!terminalTeclaTratar(t)) return;
  if (t.teclado.isEmpty() || t.teclado == QLatin1String("0")) {
    t.estado = 22;
    return;
  }
  if (EhESC(t.teclado)) {
    t.itens.pop_back();
    t.estado = 20;
    return;
  }
  bool ok = false;
  double q = (QStringLiteral("0000") + t.teclado).toDouble(&ok);
  if (!ok) {  // "/" or "-" among the digits: ask again
    t.estado = 22;
    return;
  }
  TVendaItem& i = *t.itens.back();
  // A product sold by the kilo but not weighed: the waiter types grams.
  if (i.unidade == QLatin1String("KG") && !i.pesoBalanca) q /= 1000;
  i.quantidade = q;
  i.valorTotal = ArredondaDinheiro(i.valor * q);
  t.valorTotal += i.valorTotal;
  t.estado = Versao == TVersaoMicroTerminal::Kestin ? 60 : 20;
}

void TServidorMicroTerminal::EstadoPeso(TTerminal& t) {
  if (terminalTeclaTratar(t)) {
    if (EhESC(t.teclado)) {
      t.itens.pop_back();
      t.estado = 20;
      return;
    }
    const QString r = t.teclado.trimmed();
    static const QRegularExpression cincoDigitos(QStringLiteral("^[0-9]{5}$"));
    if (t.teclado.isEmpty() || !cincoDigitos.match(r).hasMatch()) {
      // Enter before a reply, or a reply that is no weight (noise, a scale in
      // another protocol): ask the scale again.
      const bool vazio = t.teclado.isEmpty();
      terminalGet(t, kMascaraETX);
      if (vazio) {
        t.estado = 24;
      } else {
        t.teclado.clear();
        terminalBalanca(t);
      }
      t.delai = 4;
      return;
    }
    TVendaItem& i = *t.itens.back();
    i.balancaRetorno = t.teclado;
    // Five digits in grams: "01234" is 1.234 kg.
    i.quantidade = (r.left(2) + QLatin1Char('.') + r.mid(2, 5)).toDouble();
    i.valorTotal = ArredondaDinheiro(r.toInt() * i.valor / 1000.0);
    t.valorTotal += i.valorTotal;
    t.estado = 20;
    return;
  }
  if (t.delai > 0) return;
  t.teclado.clear();
  terminalBalanca(t);
  t.delai = 4;
}

void TServidorMicroTerminal::EstadoObs(TTerminal& t) {
  if (!terminalTeclaTratar(t)) return;
  if (t.teclado.isEmpty()) {
    t.estado = 20;
    return;
  }
  static const QString notas[] = {QStringLiteral("Ao Ponto"), QStringLiteral("Mal Passado"),
                                  QStringLiteral("Bem Passado")};
  const int n = t.teclado.size() == 1 ? t.teclado.at(0).unicode() - '0' : 0;
  if (n < 1 || n > 3) return;  // stays on "OBS:" until the value is corrected
  t.obs = notas[n - 1];
  terminalDisplayLimpar(t);
  MensagemTemporizada(t, QStringLiteral("OBS:") + t.obs, 20);
}

void TServidorMicroTerminal::EstadoGrava(TTerminal& t) {
  if (t.idVendaGravada == 0) {
    TGravacaoPedido g;
    try {
      g = GravaPedido(conexao_(), t, Versao);
    } catch (...) {
      // Nothing was written: the waiter must not read "VENDA FINALIZADA". The
      // terminal stays here, and the next key tries the whole order again.
      terminalDisplayLimpar(t);
      terminalDisplayEnviar(t, QStringLiteral("ERRO AO GRAVAR"));
      terminalDisplayPosicionar(t, 2, 1);
      terminalDisplayEnviar(t, QStringLiteral("TECLE P/ REPETIR"));
      throw;
    }
    if (g.id_venda == 0) {
      // The tab changed on another station meanwhile: nothing was written; the
      // order stays on the terminal for the waiter.
      UltimoErro = QStringLiteral("Comanda %1: %2").arg(t.numComanda).arg(g.recusa);
      emit Erro(UltimoErro);
      terminalDisplayLimpar(t);
      terminalDisplayEnviar(t, QStringLiteral("VENDA ALTERADA"));
      terminalDisplayPosicionar(t, 2, 1);
      // Entered by the "no key" step itself: the wait is already under way, so
      // the tick that ends it (or the next key) shows the product prompt.
      terminalDisplayEnviar(t, QStringLiteral("EM OUTRA ESTACAO"));
      t.estado = 20;
      t.delai = 3;
      return;
    }
    t.idVendaGravada = g.id_venda;
  }
  terminalDisplayLimpar(t);
  terminalDisplayEnviar(t, QStringLiteral("VENDA FINALIZADA"));
  t.estado = 40;
}

bool TServidorMicroTerminal::imprima(TTerminal& t) {
  if (t.idVendaGravada == 0) return true;
  try {
    ImprimeComanda(conexao_(), t.idVendaGravada, impressora_ ? impressora_() : QString(), Versao);
  } catch (const std::exception& e) {
    // The order is written; only the ticket failed. Its lines stay unprinted
    // and go with the next ticket of the tab.
    UltimoErro = QString::fromUtf8(e.what());
    emit Erro(UltimoErro);
    return false;
  }
  return true;
}
