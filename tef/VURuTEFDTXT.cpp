/*
 * Describes the payment managers that exchange text files and sets up a back end from that
 * description. A fixed table holds one row per manager with its file paths and executable; the
 * look-ups hand out pointers into it, and the shared constructor applies a row to the inherited
 * settings. Auttar departs from the pattern twice: its executable is worked out from the
 * environment, and its requests get an extra field when card payments are already pending.
 */
#include "VURuTEFDTXT.h"

#include <cstdlib>

#include "VURuTEFD.h"
#include "VURuUtilTexto.h"

namespace {

// The manager's own spelling of its files is kept (case, "rsp", "tx"/"rx"):
// the manager writes exactly these names.
const TVURuTEFDPadraoTXT kPadroes[] = {
    {gpTefDial, "TVURuTEFDDial", "TEF_DIAL", R"(C:\TEF_DIAL\req\intpos.001)", R"(C:\TEF_DIAL\resp\intpos.001)",
     R"(C:\TEF_DIAL\resp\intpos.sts)", R"(C:\TEF_DIAL\req\intpos.tmp)", R"(C:\TEF_DIAL\tef_dial.exe)"},
    {gpTefDisc, "TVURuTEFDDisc", "TEF_Disc", R"(C:\TEF_Disc\req\intpos.001)", R"(C:\TEF_Disc\resp\intpos.001)",
     R"(C:\TEF_Disc\resp\intpos.sts)", R"(C:\TEF_Disc\req\intpos.tmp)", R"(C:\TEF_Disc\tef_Disc.exe)"},
    {gpHiperTef, "TVURuTEFDHiper", "HiperTEF", R"(C:\HiperTEF\req\IntPos.001)", R"(C:\HiperTEF\resp\IntPos.001)",
     R"(C:\HiperTEF\resp\IntPos.sts)", R"(c:\HiperTEF\req\IntPos.tmp)", R"(C:\HiperTEF\HiperTEF.exe)"},
    {gpTefGpu, "TVURuTEFDGpu", "TEF_GPU", R"(C:\TEF_GPU\req\intpos.001)", R"(C:\TEF_GPU\resp\intpos.001)",
     R"(C:\TEF_GPU\resp\intpos.sts)", R"(C:\TEF_GPU\req\intpos.tmp)", R"(C:\TEF_GPU\GPU.exe)"},
    {gpTefAuttar, "TVURuTEFDAuttar", "TEFAuttar", R"(C:\Auttar_TefIP\req\intpos.001)",
     R"(C:\Auttar_TefIP\resp\intpos.001)", R"(C:\Auttar_TefIP\resp\intpos.sts)", R"(C:\Auttar_TefIP\req\intpos.tmp)",
     ""},
    {gpGoodCard, "TVURuTEFDGoodCard", "GoodCard", R"(C:\good\getreq.dat)", R"(C:\good\getresp.dat)",
     R"(C:\good\getstat.dat)", R"(C:\good\gettemp.dat)", R"(C:\good\GETGoodMed.exe)"},
    {gpFoxWin, "TVURuTEFDFoxWin", "FwTEF", R"(C:\FwTEF\req\intpos.001)", R"(C:\FwTEF\rsp\intpos.001)",
     R"(C:\FwTEF\rsp\intpos.sts)", R"(C:\FwTEF\req\intpos.tmp)", R"(C:\FwTEF\bin\FwTEF.exe)"},
    {gpPetrocard, "TVURuTEFDPetroCard", "PetroCard", R"(C:\CardTech\req\intpos.001)", R"(C:\CardTech\resp\intpos.001)",
     R"(C:\CardTech\resp\intpos.sts)", R"(C:\CardTech\req\intpos.tmp)", R"(C:\CardTech\sac.exe)"},
    {gpCrediShop, "TVURuTEFDCrediShop", "CrediShop", R"(C:\tef_cshp\req\intpos.001)", R"(C:\tef_cshp\resp\intpos.001)",
     R"(C:\tef_cshp\resp\intpos.sts)", R"(C:\tef_cshp\req\intpos.tmp)", R"(C:\tef_cshp\vpos_tef.exe)"},
    {gpConvCard, "TVURuTEFDConvCard", "ConvCard", R"(C:\ger_convenio\tx\crtsol.001)",
     R"(C:\ger_convenio\rx\crtsol.001)", R"(C:\ger_convenio\rx\crtsol.ok)", R"(C:\ger_convenio\tx\crtsol.tmp)",
     R"(C:\ger_convcard\convcard.exe)"},
};

// An unset variable and a blank one both come back empty, so callers test for one case only.
std::string Ambiente(const char* Nome) {
  const char* v = std::getenv(Nome);
  return v ? Trim(v) : std::string();
}

}  // namespace

// The rows are static: the pointer stays valid for the whole run and must not be freed.
const TVURuTEFDPadraoTXT* PadroesTEFTXT(int& Quantidade) {
  Quantidade = static_cast<int>(sizeof kPadroes / sizeof kPadroes[0]);
  return kPadroes;
}

// A type without a row gives a null pointer, so test the result unless the row is known to exist.
const TVURuTEFDPadraoTXT* PadraoTEFTXT(TVURuTEFDTipo Tipo) {
  for (const auto& p : kPadroes)
    if (p.Tipo == Tipo) return &p;
  return nullptr;
}

TVURuTEFDGerenciadorTXT::TVURuTEFDGerenciadorTXT(TComponent* AOwner, const TVURuTEFDPadraoTXT& P)
    : TVURuTEFDClassTXT(AOwner), fClasse(P.Classe) {
  SetArqReq(P.ArqReq);
  SetArqResp(P.ArqResp);
  SetArqSTS(P.ArqSTS);
  SetArqTemp(P.ArqTemp);
  SetGPExeName(P.GPExeName);
  SetTipo(P.Tipo);
  Name = P.Nome;
}

// 64-bit Windows defines the first variable for 32-bit programs; 32-bit Windows has only the
// second. The fixed path is for when neither is set.
std::string ExecutavelAuttar() {
  std::string pasta = Ambiente("ProgramFiles(x86)");
  if (pasta.empty()) pasta = Ambiente("ProgramFiles");
  if (!pasta.empty()) return pasta + R"(\Auttar\IntegradorTEF-IP.exe)";
  return R"(C:\Program Files (x86)\Auttar\IntegradorTEF-IP.exe)";
}

// Dereferences the look-up directly, so the table must keep its gpTefAuttar row.
TVURuTEFDAuttar::TVURuTEFDAuttar(TComponent* AOwner) : TVURuTEFDGerenciadorTXT(AOwner, *PadraoTEFTXT(gpTefAuttar)) {
  // Must follow the base constructor, which has just applied the row's empty executable name.
  SetGPExeName(ExecutavelAuttar());
}

void TVURuTEFDAuttar::FinalizarRequisicao() {
  ExigirRequisicaoIniciada();
  // A payment of several cards: the manager must know this one is not the first.
  // Only card payments count: the pending response of an administrative call
  // makes no payment of several cards.
  const std::string h = Req().Header();
  if (h == "CRT" || h == "CNF") {
    TVURuTEFDRespostasPendentes& p = Dono().RespostasPendentes();
    bool pagamento = false;
    // Stops at the first pending payment found; an entry that is not a TVURuTEFDResp gives a null
    // cast and is passed over.
    for (int i = 0; i < p.Count() && !pagamento; ++i)
      if (auto* r = dynamic_cast<TVURuTEFDResp*>(p[i])) pagamento = EhRequisicaoPagamento(r->Header);
    if (pagamento) Req().Conteudo().GravaInformacao(99, 0, "1");
  }
  TVURuTEFDClassTXT::FinalizarRequisicao();
}
