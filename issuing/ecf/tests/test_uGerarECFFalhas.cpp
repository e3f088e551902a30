// A coupon's and a cancellation's fate when the printer's answer, the database
// write after it or the station itself is lost: settled from the printer, on
// the emulated printer of the station and on a second one, another station's.
#include "GerarECFTeste.h"

#include "VURuECFClass.h"

namespace {

struct MorteEstacao {};

class GerarECFFalhas : public ecfteste::GerarECFTeste {
 protected:
  void SetUp() override {
    GerarECFTeste::SetUp();
    if (HasFatalFailure()) return;
    // The second station's printer: its own memory file and serial number.
    virt2 = std::make_unique<TVURuECFVirtual>();
    virt2->SetNomeArqINI(dir.path().toStdString() + "/ecf2.ini");
    virt2->SetNumSerie("VURU02NF000000000002");
    atual = virt.get();
    DefinePreparaECF([this](TECF& e) { e.SetECFVirtual(atual); });
    atual = virt2.get();
    {
      TECF e;
      e.ProgramaAliquota(18, 'T');
      std::string cartao = "CARTAO";
      e.ProgramaFormaPagamento(cartao, true);
    }
    atual = virt.get();
  }
  void TearDown() override {
    DefinePreparaECF({});
    virt2.reset();
    GerarECFTeste::TearDown();
  }
  // What the printer in use says of itself.
  struct Leitura {
    std::string serie;
    int coo, cancelados;
  };
  Leitura Le() {
    TECF e;
    return {Trim(e.GetNumSerie()), std::stoi(e.GetNumCupom()), std::stoi(e.GetNumCFC())};
  }
  std::unique_ptr<TVURuECFVirtual> virt2;
  TVURuECFVirtual* atual = nullptr;
};

// A failure after the coupon opened is settled from the printer: closed before
// the answer was lost, it is the sale's coupon (and never printed again);
// still open, it is cancelled and the sale stays open for a retry.
TEST_F(GerarECFFalhas, FalhaNoFechamentoDoCupomResolvidaPeloECF) {
  const struct {
    const char* caso;
    bool depoisDeFechar;  // the time-out comes after the printer closed it
  } casos[] = {{"resposta perdida", true}, {"sem fechar", false}};
  int venda = 100;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const Leitura antes = Le();
    emissor.OnCriar = [&c](GerarECF& g) {
      auto tempo = [](auto&&...) { throw EVURuECFTimeOut("Tempo de espera esgotado"); };
      if (c.depoisDeFechar)
        g.FVURuECF->EventosFechaCupom.OnDepois = tempo;
      else
        g.FVURuECF->EventosFechaCupom.OnAntes = tempo;
    };
    const TResultadoEncerramento r = Fecha(venda, {{1, 1, 10.00}});
    const Leitura depois = Le();
    EXPECT_EQ(depois.coo, antes.coo + 1);
    if (c.depoisDeFechar) {
      ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
      EXPECT_TRUE(r.fiscal.emitido);
      EXPECT_EQ(depois.cancelados, antes.cancelados);
      EXPECT_EQ(Um(QStringLiteral("select numero_cupom || '|' || tipofiscal || '|' || ven_036 || '|' || sit_001"
                                  " from venda where ven_001 = %1")
                       .arg(venda)),
                QStringLiteral("%1|ECF|%2|1").arg(antes.coo + 1).arg(QString::fromStdString(antes.serie)));
    } else {
      EXPECT_FALSE(r.fiscal.emitido);
      EXPECT_EQ(depois.cancelados, antes.cancelados + 1);
      emissor.OnCriar = [](GerarECF&) {};
      const TResultadoEncerramento again = Refecha(venda, 10);
      ASSERT_TRUE(again.fiscal.emitido) << again.fiscal.mensagem.toStdString() << again.recusa.toStdString();
      EXPECT_EQ(Le().coo, antes.coo + 2);
    }
    EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
    ++venda;
  }
}

// What two readings of the printer's cancellations say of the coupon opened
// between them: only a reading the printer gave on both sides tells, never a
// counter it does not have taken as 0; a cancelled total that did not move
// tells only over a coupon with something in it.
TEST(CanceladosECF, SoOQueAImpressoraInformouDecide) {
  using T = TCanceladosECF;
  const struct {
    T abertura, agora;
    bool itens;
    TCancelouECF esperado;
  } casos[] = {
      {{T::Contador, 392}, {T::Contador, 393}, true, TCancelouECF::Sim},
      {{T::Contador, 392}, {T::Contador, 392}, false, TCancelouECF::Nao},
      {{T::TotalCentavos, 1000}, {T::TotalCentavos, 4200}, true, TCancelouECF::Sim},
      {{T::TotalCentavos, 1000}, {T::TotalCentavos, 1000}, true, TCancelouECF::Nao},
      {{T::TotalCentavos, 1000}, {T::TotalCentavos, 1000}, false, TCancelouECF::Desconhecido},
      {{T::Nenhum, 0}, {T::Nenhum, 0}, true, TCancelouECF::Desconhecido},
      {{T::Contador, 5}, {T::Nenhum, 0}, true, TCancelouECF::Desconhecido},
      {{T::Nenhum, 0}, {T::Contador, 5}, true, TCancelouECF::Desconhecido},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.abertura.tipo) + "/" + std::to_string(c.abertura.valor) + " -> " +
                 std::to_string(c.agora.tipo) + "/" + std::to_string(c.agora.valor));
    EXPECT_EQ(CancelouECF(c.abertura, c.agora, c.itens), c.esperado);
  }
}

// A payment that fails with the coupon open: the coupon is cancelled, and the
// sale is "not issued" only on the printer's word (its cancellation taken,
// or its cancelled counter moved); a cancellation the printer refused leaves
// the coupon open and the sale held in doubt. The next sale finds that coupon
// open, cancels it and tells its claim, then issues one coupon; the held sale
// is then settled as not issued.
TEST_F(GerarECFFalhas, CupomAbertoSoNaoEmitidoPelaPalavraDoECF) {
  const struct {
    const char* caso;
    bool respostaDoCancelamentoPerdida;  // the printer cancelled, its answer lost
    bool cancelamentoRecusado;           // the printer did not cancel
  } casos[] = {
      {"cancelamento confirmado", false, false},
      {"resposta do cancelamento perdida", true, false},
      {"cancelamento recusado", false, true},
  };
  int venda = 150;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const Leitura antes = Le();
    emissor.OnCriar = [&c](GerarECF& g) {
      g.FVURuECF->EventosEfetuaPagamento.OnAntes = [](auto&&...) {
        throw EVURuECFTimeOut("Tempo de espera esgotado");
      };
      if (c.respostaDoCancelamentoPerdida)
        g.FVURuECF->EventosCancelaCupom.OnDepois = [] { throw EVURuECFTimeOut("Tempo de espera esgotado"); };
      if (c.cancelamentoRecusado)
        g.FVURuECF->EventosCancelaCupom.OnAntes = [] { throw EVURuECFErro("Comando não executado"); };
    };
    if (c.cancelamentoRecusado) {
      EXPECT_ANY_THROW(Fecha(venda, {{1, 1, 10.00}}));
      EXPECT_EQ(Um(QStringLiteral("select ecf_coo from encerramento_reserva where id_venda = %1").arg(venda)),
                QString::number(antes.coo + 1));
      EXPECT_EQ(Le().cancelados, antes.cancelados);
      // The next sale settles the open coupon first and issues its own.
      emissor.OnCriar = [](GerarECF&) {};
      const TResultadoEncerramento outra = Fecha(venda + 1, {{1, 1, 7.00}});
      ASSERT_TRUE(outra.fiscal.emitido) << outra.fiscal.mensagem.toStdString() << outra.recusa.toStdString();
      const Leitura depois = Le();
      EXPECT_EQ(depois.cancelados, antes.cancelados + 1);
      EXPECT_EQ(outra.fiscal.numero, depois.coo);
      EXPECT_EQ(Um(QStringLiteral("select coalesce(ecf_coo::text, '-') from encerramento_reserva"
                                  " where id_venda = %1")
                       .arg(venda)),
                QStringLiteral("-"));
      // The held sale's retry finds nothing issued and issues now.
      const TResultadoEncerramento again = Refecha(venda, 10);
      ASSERT_TRUE(again.fiscal.emitido) << again.fiscal.mensagem.toStdString() << again.recusa.toStdString();
      EXPECT_EQ(Le().coo, depois.coo + 1);
      venda += 2;
      continue;
    }
    const TResultadoEncerramento r = Fecha(venda, {{1, 1, 10.00}});
    EXPECT_FALSE(r.fiscal.emitido);
    EXPECT_EQ(Le().cancelados, antes.cancelados + 1);
    EXPECT_EQ(Um(QStringLiteral("select coalesce(numero_cupom, 0) from venda where ven_001 = %1").arg(venda)),
              QStringLiteral("0"));
    emissor.OnCriar = [](GerarECF&) {};
    const TResultadoEncerramento again = Refecha(venda, 10);
    ASSERT_TRUE(again.fiscal.emitido) << again.fiscal.mensagem.toStdString() << again.recusa.toStdString();
    EXPECT_EQ(Le().coo, antes.coo + 2);
    ++venda;
  }
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
}

// The printer closed the coupon and then could tell nothing (its port went
// away with the answer): the claim is kept with the coupon, and the retry asks
// the printer and records that one.
TEST_F(GerarECFFalhas, ECFMudoDepoisDoCupomMantemAReservaAteSerConsultado) {
  const Leitura antes = Le();
  emissor.OnCriar = [](GerarECF& g) {
    TECF* e = g.FVURuECF.get();
    g.FVURuECF->EventosFechaCupom.OnDepois = [e](auto&&...) {
      e->Desativar();
      throw EVURuECFTimeOut("Tempo de espera esgotado");
    };
  };
  EXPECT_ANY_THROW(Fecha(110, {{1, 1, 10.00}}));
  EXPECT_EQ(Um("select ecf_coo || '|' || ecf_serie from encerramento_reserva where id_venda = 110"),
            QStringLiteral("%1|%2").arg(antes.coo + 1).arg(QString::fromStdString(antes.serie)));
  EXPECT_EQ(Um("select coalesce(numero_cupom, 0) from venda where ven_001 = 110"), QStringLiteral("0"));
  emissor.OnCriar = [](GerarECF&) {};
  const TResultadoEncerramento r = Refecha(110, 10);
  EXPECT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(Le().coo, antes.coo + 1);
  EXPECT_EQ(Um("select numero_cupom || '|' || sit_001 from venda where ven_001 = 110"),
            QStringLiteral("%1|1").arg(antes.coo + 1));
}

// Two printers whose last COO are equal: the coupon is cancelled only on the
// one that issued it; the other is refused by name and left untouched.
TEST_F(GerarECFFalhas, CancelamentoNoECFErradoRecusadoPeloNome) {
  ASSERT_TRUE(Fecha(120, {{1, 1, 10.00}}).fiscal.emitido);
  const Leitura a = Le();
  atual = virt2.get();
  // The other station's printer reaches the same COO with a sale of its own.
  for (int venda = 121; Le().coo < a.coo; ++venda) ASSERT_TRUE(Fecha(venda, {{1, 1, 5.00}}).fiscal.emitido);
  const Leitura b = Le();
  ASSERT_EQ(b.coo, a.coo);
  ASSERT_NE(b.serie, a.serie);
  {
    GerarECF g;
    EXPECT_FALSE(g.Cancelar(120, 1));
    EXPECT_EQ(g.mensagem.toStdString(), "Não é possível cancelar: o cupom " + std::to_string(a.coo) +
                                            " desta venda foi emitido no ECF " + a.serie + ", e o ECF ligado é o " +
                                            b.serie + ".");
  }
  const Leitura b2 = Le();
  EXPECT_EQ(b2.coo, b.coo);
  EXPECT_EQ(b2.cancelados, b.cancelados);
  EXPECT_EQ(Um("select coalesce(ven_034, '-') from venda where ven_001 = 120"), QStringLiteral("-"));
  EXPECT_EQ(Um("select count(*) from ecf_cancelamento_reserva"), QStringLiteral("0"));
  // On its own printer it goes.
  atual = virt.get();
  {
    GerarECF g;
    ASSERT_TRUE(g.Cancelar(120, 1)) << g.mensagem.toStdString();
  }
  EXPECT_EQ(Le().cancelados, a.cancelados + 1);
  EXPECT_EQ(Um("select ven_034 from venda where ven_001 = 120"), QString::number(a.coo));
}

// The printer cancelled the coupon and then its answer, or the write of the
// cancellation, was lost: the retry settles the claim from the printer and
// finishes, never cancelling twice.
TEST_F(GerarECFFalhas, CancelamentoInterrompidoConcluidoPeloECF) {
  tdb.Exec(
      "create sequence falhas_cancelamento;"
      "create function falha_cancelamento() returns trigger language plpgsql as $$ begin"
      " if new.ven_034 is not null and old.ven_034 is null and nextval('falhas_cancelamento') = 1 then"
      "  raise exception 'conexão perdida'; end if; return new; end $$;"
      "create trigger falha_cancelamento before update on venda for each row"
      " when (new.ven_001 = 130) execute function falha_cancelamento();");
  ASSERT_TRUE(Fecha(130, {{1, 1, 10.00}}).fiscal.emitido);
  Leitura antes = Le();
  {
    GerarECF g;
    EXPECT_ANY_THROW(g.Cancelar(130, 1));
  }
  EXPECT_EQ(Um("select coo || '|' || ecf_serie || '|' || ecf_cancelados from ecf_cancelamento_reserva"
               " where id_venda = 130"),
            QStringLiteral("%1|%2|%3").arg(antes.coo).arg(QString::fromStdString(antes.serie)).arg(antes.cancelados));
  {
    GerarECF g;
    ASSERT_TRUE(g.Cancelar(130, 1)) << g.mensagem.toStdString();
  }
  EXPECT_EQ(Le().cancelados, antes.cancelados + 1);
  EXPECT_EQ(Um("select ven_034 from venda where ven_001 = 130"), QString::number(antes.coo));
  EXPECT_EQ(Um("select count(*) from ecf_cancelamento_reserva"), QStringLiteral("0"));

  // The printer's answer lost after it cancelled: settled at once.
  ASSERT_TRUE(Fecha(131, {{1, 1, 10.00}}).fiscal.emitido);
  antes = Le();
  {
    GerarECF g;
    g.FVURuECF->EventosCancelaCupom.OnDepois = [] { throw EVURuECFTimeOut("Tempo de espera esgotado"); };
    ASSERT_TRUE(g.Cancelar(131, 1)) << g.mensagem.toStdString();
  }
  EXPECT_EQ(Le().cancelados, antes.cancelados + 1);
  EXPECT_EQ(Um("select ven_034 from venda where ven_001 = 131"), QString::number(antes.coo));
}

// The station dies between the printer's cancellation and its record: the
// claim is settled when the station starts again, from its printer; another
// station, with another printer, leaves it alone.
TEST_F(GerarECFFalhas, EstacaoMortaNoCancelamentoAcertadaAoIniciar) {
  ASSERT_TRUE(Fecha(140, {{1, 1, 10.00}}).fiscal.emitido);
  const Leitura antes = Le();
  {
    GerarECF g;
    g.FVURuECF->EventosCancelaCupom.OnDepois = [] { throw MorteEstacao{}; };
    EXPECT_THROW(g.Cancelar(140, 1), MorteEstacao);
  }
  Reinicia();
  EXPECT_EQ(Um("select coalesce(ven_034, '-') from venda where ven_001 = 140"), QStringLiteral("-"));
  // Another station's printer cannot tell: the claim stays.
  atual = virt2.get();
  EXPECT_EQ(emissor.RegravaPendentes(1), 0);
  EXPECT_EQ(Um("select count(*) from ecf_cancelamento_reserva"), QStringLiteral("1"));
  atual = virt.get();
  TEncerramentoVenda(db, 1, 7).RetomaAbandonadas();
  EXPECT_EQ(Um("select ven_034 from venda where ven_001 = 140"), QString::number(antes.coo));
  EXPECT_EQ(Um("select count(*) from ecf_cancelamento_reserva"), QStringLiteral("0"));
  EXPECT_EQ(Le().cancelados, antes.cancelados + 1);
  // Finished now, the console's next cancellation asks the printer nothing.
  {
    GerarECF g;
    EXPECT_TRUE(g.Cancelar(140, 1));
  }
  EXPECT_EQ(Le().cancelados, antes.cancelados + 1);
}

// The station dies with the coupon open on its printer, before the claim
// holds its COO or after an item: the retry of the restarted station cancels
// that coupon and issues the sale's on its first try.
TEST_F(GerarECFFalhas, EstacaoMortaComCupomAbertoUmaTentativaEmite) {
  const struct {
    const char* caso;
    bool noItem;  // killed after the first item, else right after the opening
  } casos[] = {{"logo depois de abrir", false}, {"depois de um item", true}};
  int venda = 150;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const Leitura antes = Le();
    emissor.OnCriar = [&c](GerarECF& g) {
      auto morre = [](auto&&...) { throw MorteEstacao{}; };
      if (c.noItem)
        g.FVURuECF->EventosVendeItem.OnDepois = morre;
      else
        g.FVURuECF->EventosAbreCupom.OnDepois = morre;
    };
    EXPECT_THROW(Fecha(venda, {{1, 1, 10.00}}), MorteEstacao);
    Reinicia();
    emissor.OnCriar = [](GerarECF&) {};
    const TResultadoEncerramento r = Refecha(venda, 10);
    ASSERT_TRUE(r.encerrada) << r.recusa.toStdString() << r.fiscal.mensagem.toStdString();
    ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString();
    const Leitura depois = Le();
    // The dead station's coupon cancelled, the sale's one issued.
    EXPECT_EQ(depois.cancelados, antes.cancelados + 1);
    EXPECT_EQ(depois.coo, antes.coo + 2);
    EXPECT_EQ(Um(QStringLiteral("select numero_cupom || '|' || sit_001 from venda where ven_001 = %1").arg(venda)),
              QStringLiteral("%1|1").arg(antes.coo + 2));
    EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
    ++venda;
  }
}

// A printer whose COO or cancelled-coupon counter comes garbled, on demand.
class TIlegivelClass : public TVURuECFVirtualClass {
 public:
  using TVURuECFVirtualClass::TVURuECFVirtualClass;
  bool cooIlegivel = false, canceladosIlegiveis = false;
  std::string GetNumCupom() override { return cooIlegivel ? "00A12" : TVURuECFVirtualClass::GetNumCupom(); }
  std::string GetNumCFC() override { return canceladosIlegiveis ? "0#1" : TVURuECFVirtualClass::GetNumCFC(); }
};

class TIlegivel : public TVURuECFVirtual {
 public:
  TIlegivel() { Inicializa(); }
  TIlegivelClass& Driver() const { return static_cast<TIlegivelClass&>(ECFVirtualClass()); }

 protected:
  std::unique_ptr<TVURuECFVirtualClass> CriarECFVirtualClass() override {
    return std::make_unique<TIlegivelClass>(this);
  }
};

// A COO or cancelled counter the printer garbles is unknown, never 0: a
// cancellation is recorded only when the printer confirmed it or its counters
// moved as a cancellation moves them; otherwise the claim stays and the
// operator is told the outcome is unknown and what to check.
TEST_F(GerarECFFalhas, CancelamentoComContadoresIlegiveisSoPelaPalavraDoECF) {
  TIlegivel ilegivel;
  ilegivel.SetNomeArqINI(dir.path().toStdString() + "/ecf3.ini");
  ilegivel.SetNumSerie("VURU03NF000000000003");
  atual = &ilegivel;
  {
    TECF e;
    e.ProgramaAliquota(18, 'T');
    std::string cartao = "CARTAO";
    e.ProgramaFormaPagamento(cartao, true);
  }
  TIlegivelClass& d = ilegivel.Driver();
  enum Quando { AntesDeTudo, DesdeAReserva, DepoisDoCancelamento };
  const struct {
    const char* caso;
    Quando quando;
    bool coo;                 // the COO garbled, else the cancelled counter
    bool respostaPerdida;     // the printer cancelled, its answer lost
    bool cancelaNaPrimeira;   // the first try records the cancellation
    bool cancelaNaSegunda;    // the retry, the printer readable again, does
  } casos[] = {
      {"COO ilegível antes de pedir", AntesDeTudo, true, false, false, true},
      {"cancelados ilegíveis, cancelamento confirmado", DesdeAReserva, false, false, true, true},
      {"cancelados ilegíveis na reserva, resposta perdida", DesdeAReserva, false, true, false, false},
      {"cancelados ilegíveis depois, resposta perdida", DepoisDoCancelamento, false, true, false, true},
      {"COO ilegível depois, resposta perdida", DepoisDoCancelamento, true, true, false, true},
  };
  int venda = 160;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ASSERT_TRUE(Fecha(venda, {{1, 1, 10.00}}).fiscal.emitido);
    const Leitura antes = Le();
    auto ilegiveis = [&d, &c](bool sim) { (c.coo ? d.cooIlegivel : d.canceladosIlegiveis) = sim; };
    if (c.quando != DepoisDoCancelamento) ilegiveis(true);
    {
      GerarECF g;
      if (c.respostaPerdida)
        g.FVURuECF->EventosCancelaCupom.OnDepois = [&] {
          ilegiveis(c.quando == DepoisDoCancelamento);
          throw EVURuECFTimeOut("Tempo de espera esgotado");
        };
      if (c.cancelaNaPrimeira) {
        EXPECT_TRUE(g.Cancelar(venda, 1)) << g.mensagem.toStdString();
      } else if (c.respostaPerdida) {
        EXPECT_ANY_THROW(g.Cancelar(venda, 1));
        EXPECT_EQ(g.mensagem.toStdString(),
                  "Não se sabe se o cupom " + std::to_string(antes.coo) + " desta venda foi cancelado: o ECF " +
                      ilegivel.GetNumSerie() + " não informou " + (c.coo ? "o seu COO" : "os seus cancelamentos") +
                      ". Verifique na Leitura X do ECF se o cupom " + std::to_string(antes.coo) +
                      " foi cancelado antes de cancelar a venda.");
      } else {
        EXPECT_FALSE(g.Cancelar(venda, 1));
        EXPECT_EQ(g.mensagem.toStdString(),
                  "Não é possível cancelar: o ECF não informou o número (COO) do seu último cupom. Verifique o ECF"
                  " e tente novamente!");
      }
    }
    ilegiveis(false);
    const bool pedido = c.quando != AntesDeTudo;
    EXPECT_EQ(Le().cancelados, antes.cancelados + (pedido ? 1 : 0));
    EXPECT_EQ(Um(QStringLiteral("select coalesce(ven_034, '-') from venda where ven_001 = %1").arg(venda)),
              c.cancelaNaPrimeira ? QString::number(antes.coo) : QStringLiteral("-"));
    EXPECT_EQ(Um(QStringLiteral("select count(*) from ecf_cancelamento_reserva where id_venda = %1").arg(venda)),
              QString::number(c.respostaPerdida ? 1 : 0));
    // The retry on a readable printer: settled from its counters where the
    // claim holds them; a claim whose counter was never read stays in doubt.
    {
      GerarECF g;
      EXPECT_EQ(g.Cancelar(venda, 1), c.cancelaNaSegunda) << g.mensagem.toStdString();
    }
    EXPECT_EQ(Le().cancelados, antes.cancelados + 1);
    EXPECT_EQ(Um(QStringLiteral("select coalesce(ven_034, '-') from venda where ven_001 = %1").arg(venda)),
              c.cancelaNaSegunda ? QString::number(antes.coo) : QStringLiteral("-"));
    tdb.Exec(QStringLiteral("delete from ecf_cancelamento_reserva where id_venda = %1").arg(venda).toStdString());
    ++venda;
  }
  atual = virt.get();
}

}  // namespace
