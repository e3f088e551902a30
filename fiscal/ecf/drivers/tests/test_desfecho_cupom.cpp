// A whole sale issued through the program's own GerarECF::EmitirECF on a
// family's scripted printer that keeps what it executed (a coupon open, its
// COO, items, payments, the day's cancelled total, the coupons it closed or
// cancelled), with one fault at one step: the reply lost after the printer
// ran the command; the acknowledgement and the reply lost; the frame lost
// before the printer saw it; a garbled acknowledgement of a frame it took; a
// garbled refusal; busy past the time-out; switched off and on again with the
// coupon kept open or cancelled. Each under the station's default (no retry
// question) and with the question on and an operator who answers from what
// the printer printed. The program's outcome must be what the printer did:
// issued with exactly the sale's items and payments, not issued with no
// coupon left open, or held in doubt; no command ever runs twice; and the
// next sale issues one exact coupon.
//
// A family is a row: its printer model on the family's scripted printer, the
// commands that make each step, and its short waits.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EstradaECF.h"
#include "ImpressoraBematech.h"
#include "NCRTeste.h"

namespace {

enum class Etapa { Abertura, Item1, Item2, Subtotal, Pagamento1, Pagamento2, Fechamento };
enum class Falta {
  RespostaPerdida,      // ran; its reply never came
  AckERespostaPerdidos, // ran; neither acknowledgement nor reply came
  QuadroPerdido,        // never reached the printer
  AckTruncado,          // ran; its acknowledgement came garbled
  RecusaTruncada,       // refused; the refusal came garbled
  OcupadaAlemDoPrazo,   // busy with the frame past the time-out
  DesligadaCupomAberto, // switched off at the frame, on again with the coupon open
  DesligadaCupomCancelado,  // switched off at the frame, on again with the coupon cancelled
};

const char* Nome(Etapa e) {
  static const char* n[] = {"abertura", "item 1", "item 2", "subtotal", "pagamento 1", "pagamento 2", "fechamento"};
  return n[static_cast<int>(e)];
}
const char* Nome(Falta f) {
  static const char* n[] = {"resposta perdida",    "ack e resposta perdidos", "quadro perdido",
                            "ack truncado",        "recusa truncada",         "ocupada além do prazo",
                            "desligada, cupom aberto", "desligada, cupom cancelado"};
  return n[static_cast<int>(f)];
}

// A coupon as the printer holds it: what it printed on it.
struct Cupom {
  int coo = 0;
  std::vector<std::string> itens;
  std::vector<long> pagamentos;  // cents
  long subtotal = 0;             // cents
};

// What a printer executed, the same for every family.
struct Memoria {
  std::optional<Cupom> aberto;
  bool pagando = false;
  int coo = 100;
  long canceladoCentavos = 0;
  std::vector<Cupom> emitidos, cancelados;
  // Whether the last frame of the step under fault ran (the operator's
  // answer to "did it print?").
  bool ultimoExecutado = false;
};

// The sale: 2 x 5,00 exempt and 1 x 3,00 under substitution, paid 8,00 in
// cash and 5,00 by card.
const std::vector<std::string> kItens = {"CAFE", "AGUA"};
const std::vector<long> kPagamentos = {800, 500};

long Centavos(std::string texto) {
  for (char& c : texto)
    if (c == ',') c = '.';
  return std::lround(std::stod(texto) * 100);
}

// What each family's printer shares: the fault armed for one step, the
// memory of what it ran, and the moves that are the same on every printer.
class ComFalta {
 public:
  void Arma(Etapa e, Falta f) {
    std::lock_guard<std::mutex> l(m_);
    etapa_ = e;
    falta_ = f;
    armada_ = true;
  }
  void Desarma() {
    std::lock_guard<std::mutex> l(m_);
    armada_ = false;
    persistente_.clear();
    religar_ = false;
  }
  Memoria Le() {
    std::lock_guard<std::mutex> l(m_);
    return mem_;
  }

 protected:
  // Switched on again after the frame it lost: the coupon kept open, or
  // cancelled by the printer as it started.
  void VoltaALigar() {
    if (!religar_) return;
    religar_ = false;
    if (falta_ == Falta::DesligadaCupomCancelado && mem_.aberto) CancelaAberto();
  }
  // What the open coupon was paid.
  long Pago() const {
    long pago = 0;
    if (mem_.aberto)
      for (long v : mem_.aberto->pagamentos) pago += v;
    return pago;
  }
  // Closes the open coupon once it is paid.
  bool Fecha() {
    if (!mem_.aberto || Pago() < mem_.aberto->subtotal) return false;
    mem_.emitidos.push_back(*mem_.aberto);
    mem_.aberto.reset();
    mem_.pagando = false;
    return true;
  }
  void CancelaAberto() {
    mem_.canceladoCentavos += mem_.aberto->subtotal;
    mem_.cancelados.push_back(*mem_.aberto);
    mem_.aberto.reset();
    mem_.pagando = false;
  }
  static std::string Zeros(long v, int n) {
    std::string s = std::to_string(v);
    return std::string(n > static_cast<int>(s.size()) ? n - s.size() : 0, '0') + s;
  }

  std::mutex m_;
  Memoria mem_;
  Etapa etapa_ = Etapa::Abertura;
  Falta falta_ = Falta::RespostaPerdida;
  bool armada_ = false;
  // The command a busy printer holds.
  std::string persistente_;
  bool religar_ = false;
};

// ---- NCR: the family's scripted printer (NCRTeste.h) with a memory ----
class NCR : public ComFalta {
 public:
  explicit NCR(PtyTeste& pty) : imp_(pty) {
    imp_.AoReceber = [this](const ncr_teste::Pedido& p) { return Recebe(p); };
    imp_.Roteiro([this](const ncr_teste::Pedido& p) { return Responde(p); });
    imp_.Iniciar();
  }
  static constexpr TVURuECFModelo kModelo = ecfNCR;
  // The steps the driver settles by asking the printer (the total paid),
  // so the sale goes on whatever the policy: a lost or garbled
  // acknowledgement or reply. A refusal, even garbled, is the printer's
  // error as the family reads it; a printer busy past the bound or one that
  // cancelled the coupon as it started again ends the sale.
  static bool AcertaPelaImpressora(Etapa e, Falta f) {
    return (e == Etapa::Pagamento1 || e == Etapa::Pagamento2) && f != Falta::OcupadaAlemDoPrazo &&
           f != Falta::DesligadaCupomCancelado && f != Falta::RecusaTruncada;
  }
  static void Curto(TVURuECF& ecf) {
    auto& d = static_cast<TVURuECFNCR&>(*ecf.ECF());
    d.EsperaOcupado = 20;
    d.EsperaACK = 300;
    d.EsperaEnquete = 0;
  }

 private:
  static constexpr char ACK = 0x06, WAK = 0x11, CAN = 0x18;

  // The step a command of the sale is, given what the printer holds.
  std::optional<Etapa> EtapaDe(const std::string& cmd) const {
    if (cmd == "21") return Etapa::Abertura;
    if (cmd == "30" && mem_.aberto) return mem_.aberto->itens.empty() ? Etapa::Item1 : Etapa::Item2;
    if (cmd == "36") return Etapa::Subtotal;
    if (cmd == "42" && mem_.aberto) return mem_.aberto->pagamentos.empty() ? Etapa::Pagamento1 : Etapa::Pagamento2;
    if (cmd == "22" && mem_.aberto) return Etapa::Fechamento;
    return std::nullopt;
  }

  std::optional<std::string> Recebe(const ncr_teste::Pedido& p) {
    std::lock_guard<std::mutex> l(m_);
    // Busy holds the frames of its command; the first other frame finds the
    // printer free.
    if (!persistente_.empty()) {
      if (p.cmd == persistente_) return std::string(1, WAK);
      persistente_.clear();
    }
    // Switched on again after the frame it lost: the coupon kept open, or
    // cancelled by the printer as it started.
    VoltaALigar();
    const std::optional<Etapa> etapa = EtapaDe(p.cmd);
    if (armada_ && etapa && *etapa == etapa_) {
      armada_ = false;
      switch (falta_) {
        case Falta::RespostaPerdida:
          Executa(p);
          mem_.ultimoExecutado = true;
          respostaPerdida_ = true;
          return std::string(1, ACK);
        case Falta::AckERespostaPerdidos:
          Executa(p);
          mem_.ultimoExecutado = true;
          return std::string();
        case Falta::AckTruncado:
          Executa(p);
          mem_.ultimoExecutado = true;
          return std::string("\x7F");
        case Falta::QuadroPerdido:
          mem_.ultimoExecutado = false;
          return std::string();
        case Falta::RecusaTruncada:
          mem_.ultimoExecutado = false;
          recusaTruncada_ = true;
          return std::string(1, ACK);
        case Falta::OcupadaAlemDoPrazo:
          mem_.ultimoExecutado = false;
          persistente_ = p.cmd;
          return std::string(1, WAK);
        case Falta::DesligadaCupomAberto:
        case Falta::DesligadaCupomCancelado:
          mem_.ultimoExecutado = false;
          religar_ = true;
          return std::string();
      }
    }
    if (etapa && *etapa == etapa_) mem_.ultimoExecutado = true;
    recusa_ = !Executa(p);
    return std::string(1, ACK);
  }

  // Runs a command; false when the printer refuses it.
  bool Executa(const ncr_teste::Pedido& p) {
    const std::string& c = p.cmd;
    if (c == "21") {
      if (mem_.aberto) return false;
      mem_.aberto = Cupom{++mem_.coo, {}, {}, 0};
      mem_.pagando = false;
    } else if (c == "30") {
      if (!mem_.aberto || mem_.pagando) return false;
      mem_.aberto->itens.push_back(p.params.at(1));
      mem_.aberto->subtotal += Centavos(p.params.at(5));
    } else if (c == "36") {
      if (!mem_.aberto) return false;
      mem_.pagando = true;
    } else if (c == "42") {
      if (!mem_.aberto || !mem_.pagando) return false;
      mem_.aberto->pagamentos.push_back(Centavos(p.params.at(2)));
    } else if (c == "22") {
      if (!Fecha()) return false;
    } else if (c == "37") {
      if (!mem_.aberto) return false;
      CancelaAberto();
    }
    return true;
  }

  std::optional<std::string> Responde(const ncr_teste::Pedido& p) {
    std::lock_guard<std::mutex> l(m_);
    const int cmd = std::stoi(p.cmd);
    auto dados = [&](const std::string& d) { return ncr_teste::Dados(p.seq, cmd, d); };
    if (respostaPerdida_) {
      respostaPerdida_ = false;
      return std::string();
    }
    if (recusaTruncada_) {
      recusaTruncada_ = false;
      return std::string{'\x59', 0, 0, 1, 2};  // CAN's bits garbled
    }
    if (recusa_) {
      recusa_ = false;
      return std::string{CAN, 0, 0, 1, 2};
    }
    const std::string a = p.params.empty() ? "" : p.params[0];
    if (p.cmd == "63") return dados("0");
    if (p.cmd == "187") return dados(ncr_teste::ImpressoraNCR::Capacidades(false, false, "48"));
    if (p.cmd == "65") return dados("0" "291226");
    if (p.cmd == "64") {
      if (!mem_.aberto) return dados("15" "00" "0000" "0" "0");
      return dados(std::string("04") + (mem_.pagando ? "04" : "00") + "0000" "0" "0");
    }
    if (p.cmd == "1") return dados("NCR00000000000000001" + std::string(80, '0'));
    if (p.cmd == "220") return dados(a == "02" ? Zeros(mem_.coo, 6) : "000001");
    if (p.cmd == "69") return dados(Zeros(a == "09" ? mem_.canceladoCentavos : 0, 18));
    if (p.cmd == "70") {
      long v = 0;
      if (mem_.aberto) {
        if (a == "95") v = mem_.aberto->subtotal;
        for (long x : mem_.aberto->pagamentos)
          if (a == "98") v += x;
      }
      return dados(Zeros(v, 18));
    }
    if (p.cmd == "68") return dados(mem_.aberto || !mem_.emitidos.empty() ? "1" : "0");
    if (p.cmd == "224") return dados("0000" "0000" "0000");
    if (p.cmd == "12") return dados("291226" "120000" "0");
    if (p.cmd == "160") return dados("01");
    if (p.cmd == "161") return dados("1800" + std::string(13, '0'));
    if (p.cmd == "72") return dados(std::string(36, '0'));
    if (p.cmd == "167") return dados("02");
    if (p.cmd == "169") return dados(formas_++ % 2 == 0 ? "01" : "02");
    if (p.cmd == "166")
      return dados((a == "01" ? "0DINHEIRO       " : "1CARTAO         ") + std::string(13, '0'));
    return dados("");
  }

  ncr_teste::ImpressoraNCR imp_;
  bool respostaPerdida_ = false, recusaTruncada_ = false, recusa_ = false;
  int formas_ = 0;
};

// ---- Bematech: the family's scripted printer (ImpressoraBematech.h) with a memory ----
// Frames carry no sequence: a command's fate is told by the printer's
// registers (the last item, the total paid, the cancelled coupons) and its
// flags (coupon open, paying), the COO by its own command.
class Bematech : public ComFalta {
 public:
  explicit Bematech(PtyTeste& pty) {
    bematech_teste::PrinterFS(imp_);
    imp_.dados['\x1a'] = std::string(1, '\0') + bematech_teste::BCD("1800") + std::string(30, '\0');
    imp_.registros[49] = bematech_teste::Bytes(620, 1, bematech_teste::P("Dinheiro", 16) + bematech_teste::P("Cartao", 16));
    imp_.gancho = [this](const std::string& c, bool) { return Recebe(c); };
    imp_.Ligar(pty);
  }
  static constexpr TVURuECFModelo kModelo = ecfBematech;
  // Items and payments are settled by the printer's counters whatever the
  // policy when the frame ran or never arrived; a printer busy past the
  // bound, one that cancelled the coupon as it started again, or a garbled
  // refusal ends the sale.
  static bool AcertaPelaImpressora(Etapa e, Falta f) {
    const bool contada = e == Etapa::Item1 || e == Etapa::Item2 || e == Etapa::Pagamento1 || e == Etapa::Pagamento2;
    return contada && (f == Falta::RespostaPerdida || f == Falta::AckERespostaPerdidos || f == Falta::AckTruncado ||
                       f == Falta::QuadroPerdido);
  }
  static void Curto(TVURuECF&) {}

 private:
  using Resposta = bematech_teste::Resposta;
  static constexpr int kACK = 0x06;

  std::optional<Etapa> EtapaDe(const std::string& c) const {
    if (c.empty()) return std::nullopt;
    if (c[0] == '\0') return Etapa::Abertura;
    if (c[0] == '?' && mem_.aberto) return mem_.aberto->itens.empty() ? Etapa::Item1 : Etapa::Item2;
    if (c[0] == ' ') return Etapa::Subtotal;
    if (c[0] == 'H' && mem_.aberto) return mem_.aberto->pagamentos.empty() ? Etapa::Pagamento1 : Etapa::Pagamento2;
    if (c[0] == '"' && mem_.aberto) return Etapa::Fechamento;
    return std::nullopt;
  }

  static Resposta Silencio(int Ack) {
    Resposta r{Ack};
    r.semResposta = true;
    return r;
  }

  std::optional<Resposta> Recebe(const std::string& c) {
    std::lock_guard<std::mutex> l(m_);
    if (c.empty()) return std::nullopt;
    // Busy with a command, the printer takes its frames and says nothing;
    // the first other frame finds it free.
    if (!persistente_.empty()) {
      if (c == persistente_) return Silencio(kACK);
      persistente_.clear();
    }
    VoltaALigar();
    const std::optional<Etapa> etapa = EtapaDe(c);
    if (armada_ && etapa && *etapa == etapa_) {
      armada_ = false;
      switch (falta_) {
        case Falta::RespostaPerdida:
          Executa(c);
          mem_.ultimoExecutado = true;
          return Silencio(kACK);
        case Falta::AckERespostaPerdidos:
          Executa(c);
          mem_.ultimoExecutado = true;
          return Silencio(-1);
        case Falta::AckTruncado: {
          const bool ok = Executa(c);
          mem_.ultimoExecutado = true;
          return Resposta{0x86, "", 0, ok ? 0 : 1, 0};
        }
        case Falta::QuadroPerdido:
          mem_.ultimoExecutado = false;
          return Silencio(-1);
        case Falta::RecusaTruncada:
          mem_.ultimoExecutado = false;
          return Silencio(0x95);  // NAK's high bit set on the line
        case Falta::OcupadaAlemDoPrazo:
          mem_.ultimoExecutado = false;
          persistente_ = c;
          return Silencio(kACK);
        case Falta::DesligadaCupomAberto:
        case Falta::DesligadaCupomCancelado:
          mem_.ultimoExecutado = false;
          religar_ = true;
          return Silencio(-1);
      }
    }
    if (etapa && *etapa == etapa_) mem_.ultimoExecutado = true;
    if (c[0] == '#' && c.size() == 2) return Registro(static_cast<unsigned char>(c[1]));
    if (c[0] == '\x1e') return Resposta{kACK, bematech_teste::BCD(Zeros(mem_.coo, 6))};
    if (c[0] == '\x1d') return Resposta{kACK, bematech_teste::BCD(Zeros(mem_.aberto ? mem_.aberto->subtotal : 0, 14))};
    if (c[0] == '\x13' || c[0] == '\x1a' || c[0] == 'W') return std::nullopt;
    if (!Executa(c)) return Resposta{kACK, "", 0, 1, 0};  // "comando não executado"
    return Resposta{};
  }

  std::optional<Resposta> Registro(int n) {
    const long pago = Pago();
    switch (n) {
      case 17: return Resposta{kACK, std::string(1, static_cast<char>((mem_.aberto ? 1 : 0) | (mem_.pagando ? 2 : 0)))};
      case 8: return Resposta{kACK, bematech_teste::BCD(Zeros(static_cast<long>(mem_.cancelados.size()), 4))};
      case 4: return Resposta{kACK, bematech_teste::BCD(Zeros(mem_.canceladoCentavos, 14))};
      case 12: return Resposta{kACK, bematech_teste::BCD(Zeros(mem_.aberto ? static_cast<long>(mem_.aberto->itens.size()) : 0, 4))};
      case 22: return Resposta{kACK, bematech_teste::BCD(Zeros(pago, 14))};
      default: return std::nullopt;
    }
  }

  // Runs a command of the coupon; false when the printer refuses it.
  bool Executa(const std::string& c) {
    switch (c[0]) {
      case '\0':
        if (mem_.aberto) return false;
        mem_.aberto = Cupom{++mem_.coo, {}, {}, 0};
        mem_.pagando = false;
        ultimoFechado_ = false;
        return true;
      case '?': {
        if (!mem_.aberto || mem_.pagando) return false;
        const std::size_t a = c.find('\0');
        const std::size_t b = c.find('\0', a + 1);
        mem_.aberto->itens.push_back(c.substr(a + 1, b - a - 1));
        mem_.aberto->subtotal += std::stol(c.substr(3, 9)) * std::stol(c.substr(12, 7)) / 10000;
        return true;
      }
      case ' ':
        if (!mem_.aberto) return false;
        mem_.pagando = true;
        return true;
      case 'H':
        if (!mem_.aberto || !mem_.pagando) return false;
        mem_.aberto->pagamentos.push_back(std::stol(c.substr(3, 14)));
        return true;
      case '"':
        ultimoFechado_ = Fecha();
        return ultimoFechado_;
      case '\x0e':
        // Cancels the open coupon, or the coupon just closed.
        if (mem_.aberto) {
          CancelaAberto();
        } else if (ultimoFechado_ && !mem_.emitidos.empty()) {
          mem_.aberto = mem_.emitidos.back();
          mem_.emitidos.pop_back();
          CancelaAberto();
        } else {
          return false;
        }
        ultimoFechado_ = false;
        return true;
      default:
        return true;
    }
  }

  bematech_teste::Impressora imp_;
  bool ultimoFechado_ = false;
};

// The sale as the program issues it, on the station's printer.
struct Venda {
  bool emitido = false;
  bool duvida = false;
  int coo = 0;
  QString mensagem;
};

template <class Impressora>
Venda Emite(bool pergunta, const std::function<bool()>& saiuImpresso) {
  GerarECF g;
  if (pergunta) {
    g.FVURuECF->SetReTentar(true);
    // The operator answers what printed; to wait again, once.
    auto esperou = std::make_shared<bool>(false);
    g.FVURuECF->SetOnMsgRetentar([saiuImpresso, esperou](const std::string&, const std::string& Situacao, bool& r) {
      if (Situacao == "Desfecho") {
        r = saiuImpresso();
        return;
      }
      r = !*esperou;
      *esperou = true;
    });
  }
  const auto item = [&g](const char* codigo, const char* descricao, double qtd, double preco, const char* cst) {
    TProdutoECF p;
    p.codigo = codigo;
    p.descricao = descricao;
    p.unidade = "UN";
    p.quantidade = qtd;
    p.unitario = preco;
    p.total = qtd * preco;
    p.ICMS_CSTCSOSN = cst;
    g.addProduto(p);
  };
  item("1", "CAFE", 2, 5, "40");
  item("2", "AGUA", 1, 3, "60");
  for (const auto& [valor, codigo] : {std::pair{8.0, "01"}, std::pair{5.0, "02"}}) {
    TPagamentoECF p;
    p.valor = valor;
    p.codigoECF = codigo;
    p.descricao = codigo;
    g.addFormasPagto(p);
  }
  Venda v;
  v.emitido = g.EmitirECF(v.mensagem);
  v.duvida = !v.emitido && v.mensagem.contains(QStringLiteral("a venda fica reservada"));
  v.coo = g.numero_cupom;
  return v;
}

// No coupon the printer holds carries an item or a payment twice.
void NadaDuasVezes(const Memoria& m) {
  std::vector<Cupom> todos = m.emitidos;
  todos.insert(todos.end(), m.cancelados.begin(), m.cancelados.end());
  if (m.aberto) todos.push_back(*m.aberto);
  for (const Cupom& c : todos) {
    EXPECT_LE(c.itens.size(), kItens.size()) << "COO " << c.coo;
    EXPECT_LE(c.pagamentos.size(), kPagamentos.size()) << "COO " << c.coo;
    for (std::size_t i = 0; i < c.itens.size() && i < kItens.size(); ++i) EXPECT_EQ(c.itens[i], kItens[i]);
    for (std::size_t i = 0; i < c.pagamentos.size() && i < kPagamentos.size(); ++i)
      EXPECT_EQ(c.pagamentos[i], kPagamentos[i]);
  }
}

// Issued: the printer's last closed coupon, the sale's exactly.
void ExatamenteOCupom(const Memoria& m, std::size_t emitidosAntes, int coo) {
  ASSERT_EQ(m.emitidos.size(), emitidosAntes + 1);
  const Cupom& c = m.emitidos.back();
  EXPECT_EQ(c.coo, coo);
  EXPECT_EQ(c.itens, kItens);
  EXPECT_EQ(c.pagamentos, kPagamentos);
  EXPECT_FALSE(m.aberto.has_value());
}

using Caso = std::tuple<Etapa, Falta>;

template <class Impressora>
void UmaFaltaNumaEtapa(Etapa etapa, Falta falta, std::map<std::string, int>& desfechos) {
  // The station's printer gets the family's short waits before it activates.
  const TPreparaECF antes = DefinePreparaECF([](TECF& e) {
    e.SetModelo(Impressora::kModelo);
    Impressora::Curto(e);
  });
  vuruecf::AoSair volta([antes] { DefinePreparaECF(antes); });
  for (const bool pergunta : {false, true}) {
    SCOPED_TRACE(pergunta ? "com a pergunta" : "sem a pergunta");
    PtyTeste pty;
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    Impressora imp(pty);
    estrada_ecf::Estacao estacao(Impressora::kModelo, pty.Caminho());
    // A first sale, so a coupon closed before this one is on the printer.
    const Venda primeira = Emite<Impressora>(false, [] { return false; });
    ASSERT_TRUE(primeira.emitido) << primeira.mensagem.toStdString();
    const std::size_t antes = imp.Le().emitidos.size();
    imp.Arma(etapa, falta);
    const Venda v = Emite<Impressora>(pergunta, [&imp] { return imp.Le().ultimoExecutado; });
    imp.Desarma();
    const Memoria m = imp.Le();
    NadaDuasVezes(m);
    if (Impressora::AcertaPelaImpressora(etapa, falta)) {
      EXPECT_TRUE(v.emitido) << v.mensagem.toStdString();
    }
    if (v.emitido) {
      ++desfechos["emitido"];
      ExatamenteOCupom(m, antes, v.coo);
    } else if (v.duvida) {
      ++desfechos["em dúvida"];
    } else {
      ++desfechos["não emitido"];
      EXPECT_EQ(m.emitidos.size(), antes) << v.mensagem.toStdString();
      EXPECT_FALSE(m.aberto.has_value()) << v.mensagem.toStdString();
    }
    // The next sale settles whatever was left and issues one exact coupon.
    const std::size_t depois = m.emitidos.size();
    const Venda proxima = Emite<Impressora>(false, [] { return false; });
    ASSERT_TRUE(proxima.emitido) << proxima.mensagem.toStdString();
    const Memoria m2 = imp.Le();
    NadaDuasVezes(m2);
    ExatamenteOCupom(m2, depois, proxima.coo);
    pty.Parar();
  }
}

class DesfechoNCR : public ::testing::TestWithParam<Caso> {};

TEST_P(DesfechoNCR, OQueAImpressoraExecutou) {
  const auto [etapa, falta] = GetParam();
  std::map<std::string, int> desfechos;
  UmaFaltaNumaEtapa<NCR>(etapa, falta, desfechos);
  for (const auto& [d, n] : desfechos) RecordProperty(d, n);
}

std::string NomeDoCaso(const ::testing::TestParamInfo<Caso>& i) {
  std::string n = std::string(Nome(std::get<0>(i.param))) + "_" + Nome(std::get<1>(i.param));
  std::string r;
  for (const unsigned char c : n) r += std::isalnum(c) ? static_cast<char>(c) : '_';
  return r;
}

// Every step under every fault.
const auto kCasos =
    ::testing::Combine(::testing::Values(Etapa::Abertura, Etapa::Item1, Etapa::Item2, Etapa::Subtotal,
                                         Etapa::Pagamento1, Etapa::Pagamento2, Etapa::Fechamento),
                       ::testing::Values(Falta::RespostaPerdida, Falta::AckERespostaPerdidos, Falta::QuadroPerdido,
                                         Falta::AckTruncado, Falta::RecusaTruncada, Falta::OcupadaAlemDoPrazo,
                                         Falta::DesligadaCupomAberto, Falta::DesligadaCupomCancelado));

INSTANTIATE_TEST_SUITE_P(Faltas, DesfechoNCR, kCasos, NomeDoCaso);

class DesfechoBematech : public ::testing::TestWithParam<Caso> {};

TEST_P(DesfechoBematech, OQueAImpressoraExecutou) {
  const auto [etapa, falta] = GetParam();
  std::map<std::string, int> desfechos;
  UmaFaltaNumaEtapa<Bematech>(etapa, falta, desfechos);
  for (const auto& [d, n] : desfechos) RecordProperty(d, n);
}

INSTANTIATE_TEST_SUITE_P(Faltas, DesfechoBematech, kCasos, NomeDoCaso);

}  // namespace
