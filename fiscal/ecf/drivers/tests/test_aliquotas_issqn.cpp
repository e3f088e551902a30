// One policy for the non-taxed kinds across the families: a printer with
// ISSQN non-taxed totalizers books FS/IS/NS on them; a printer without them
// refuses such an item with the kit's one text before anything is sent, and
// never books it as ICMS. Each family's rate look-up, as the component calls
// it for an item, on a driver whose tables hold what the row says (no port:
// none of these look-ups may need the printer).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EcfTeste.h"
#include "VURuECFDataRegis.h"
#include "VURuECFFiscNET.h"
#include "VURuECFICash.h"
#include "VURuECFMecaf.h"
#include "VURuECFNCR.h"
#include "VURuECFNaoFiscal.h"
#include "VURuECFQuattro.h"
#include "VURuECFSchalter.h"
#include "VURuECFSweda.h"
#include "VURuECFSwedaSTX.h"
#include "VURuECFUrano.h"
#include "VURuECFYanco.h"

namespace {

// A family's driver whose tables are given, not read: no rates, and the
// non-taxed totalizers F1, I1, N1 and the ISSQN FS1, IS1, NS1, as a printer
// with both kinds has them.
template <class D>
class SemLeitura : public D {
 public:
  explicit SemLeitura(TComponent* Dono) : D(Dono) {}
  void CarregaAliquotas() override { TVURuECFClass::CarregaAliquotas(); }
  void CarregaTotalizadoresNaoTributados() override {
    this->fpTotalizadoresNaoTributados = std::make_unique<TVURuECFTotalizadoresNaoTributados>();
    for (const char* i : {"F1", "I1", "N1", "FS1", "IS1", "NS1"}) {
      TVURuECFTotalizadorNaoTributado* t = this->fpTotalizadoresNaoTributados->New();
      t->Indice = i;
      t->SetTipo(i[1] == 'S' ? 'S' : 'T');
    }
  }
};

// DataRegis keeps F, I and N among its rates: entries 01, 02 and 03 here.
class DataRegisSemLeitura : public SemLeitura<TVURuECFDataRegis> {
 public:
  using SemLeitura::SemLeitura;
  void CarregaAliquotas() override {
    TVURuECFClass::CarregaAliquotas();
    for (const char* i : {"01", "02", "03"}) {
      auto* a = new TVURuECFAliquota;
      a->Indice = i;
      fpAliquotas->Add(a);
    }
    fsIndFF = "01";
    fsIndII = "02";
    fsIndNN = "03";
  }
};

// Schalter's letters depend on its firmware: 3.00 here.
class SchalterSemLeitura : public SemLeitura<TVURuECFSchalter> {
 public:
  using SemLeitura::SemLeitura;
  std::string GetNumVersao() override { return "3,00"; }
};

const std::string kSoICMS = "";  // the row refuses: the message is the kit's

struct Familia {
  const char* Nome;  // the family (the message names the driver's model text)
  std::function<std::unique_ptr<TVURuECFClass>(TComponent*)> Cria;
  // What the look-up gives for FS1, IS1, NS1 and F1; kSoICMS for a refusal.
  std::string FS1, IS1, NS1, F1;
};

template <class D>
std::function<std::unique_ptr<TVURuECFClass>(TComponent*)> Cria() {
  return [](TComponent* Dono) { return std::make_unique<D>(Dono); };
}

TEST(AliquotasISSQN, CadaFamiliaLancaNoSeuTotalizadorOuRecusa) {
  const Familia familias[] = {
      // With ISSQN totalizers: booked there.
      {"Sweda", Cria<SemLeitura<TVURuECFSweda>>(), "FS1", "IS1", "NS1", "F  "},
      {"FiscNET", Cria<SemLeitura<TVURuECFFiscNET>>(), "-11", "-12", "-13", "-2"},
      {"Sweda STX", Cria<SemLeitura<TVURuECFSwedaSTX>>(), "FS1", "IS1", "NS1", "F1"},
      // ICMS totalizers only: refused with the one text.
      {"DataRegis", Cria<DataRegisSemLeitura>(), kSoICMS, kSoICMS, kSoICMS, "01"},
      {"Urano", Cria<SemLeitura<TVURuECFUrano>>(), kSoICMS, kSoICMS, kSoICMS, "16"},
      {"Yanco", Cria<SemLeitura<TVURuECFYanco>>(), kSoICMS, kSoICMS, kSoICMS, "14"},
      {"Schalter", Cria<SchalterSemLeitura>(), kSoICMS, kSoICMS, kSoICMS, "16"},
      {"Mecaf", Cria<SemLeitura<TVURuECFMecaf>>(), kSoICMS, kSoICMS, kSoICMS, "F00"},
      {"NCR", Cria<SemLeitura<TVURuECFNCR>>(), kSoICMS, kSoICMS, kSoICMS, "F1"},
      {"Quattro", Cria<SemLeitura<TVURuECFQuattro>>(), kSoICMS, kSoICMS, kSoICMS, "F  "},
      {"ICash", Cria<SemLeitura<TVURuECFICash>>(), kSoICMS, kSoICMS, kSoICMS, "F1     "},
      {"NaoFiscal", Cria<SemLeitura<TVURuECFNaoFiscal>>(), kSoICMS, kSoICMS, kSoICMS, "01"},
  };
  for (const Familia& f : familias) {
    DonoComPorta dono;
    const std::unique_ptr<TVURuECFClass> d = f.Cria(&dono);
    const std::string modelo = d->GetModeloStr();
    const std::pair<const char*, std::string> casos[] = {{"FS1", f.FS1}, {"IS1", f.IS1}, {"NS1", f.NS1}, {"F1", f.F1}};
    for (const auto& [texto, esperado] : casos) {
      std::string t = texto;
      if (esperado == kSoICMS) {
        EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->AchaICMSAliquota(t); }),
                  std::string("Alíquota ") + texto + " (ISSQN) não suportada pela Impressora " + modelo)
            << f.Nome << " " << texto;
      } else {
        EXPECT_NO_THROW(d->AchaICMSAliquota(t)) << f.Nome << " " << texto;
        EXPECT_EQ(t, esperado) << f.Nome << " " << texto;
      }
    }
    // The other spelling of an ISSQN kind is refused the same way.
    if (f.FS1 == kSoICMS) {
      std::string t = "SF";
      EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->AchaICMSAliquota(t); }),
                "Alíquota SF (ISSQN) não suportada pela Impressora " + modelo)
          << f.Nome;
    }
  }
}

}  // namespace
