// The ESC/ECF fiscal-memory readings (command 22), the XML capture of coupons
// (command 150), the tags, and the memory files, which the maker's own driver
// (by the printer's brand) writes with its library on the shared port while
// this driver stands aside.

#include "VURuECF.h"
#include "VURuECFBematech.h"
#include "VURuECFDaruma.h"
#include "VURuECFEpson.h"
#include "VURuECFEscECF.h"
#include "VURuECFEpsonTags.h"
#include "VURuECFBematechTags.h"
#include "VURuECFDarumaProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

// ---- Fiscal-memory readings ----

void TVURuECFEscECF::ComandoMemoriaFiscal(bool Serial, bool Simplificada, bool PorReducao,
                                          const std::string& Inicio, const std::string& Fim) {
  NovoComando(22);
  TVURuECFEscECFComando& c = *fsEscECFComando;
  // Serial returns the text in the reply instead of printing it. A serial, simplified reading of
  // reductions 10 to 20 sends 1, 2, 2, "10" and "20"; a printed, full one by date starts with 0,
  // 1, 1.
  c.AddParamInteger(Serial ? 1 : 0);
  c.AddParamInteger(Simplificada ? 2 : 1);
  c.AddParamInteger(PorReducao ? 2 : 1);
  c.AddParamString(Inicio);
  c.AddParamString(Fim);
  EnviaComando("");
}

void TVURuECFEscECF::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  // Dates go as eight digits, day first and without separators; Inicio and Fim are sent exactly as
  // built here.
  ComandoMemoriaFiscal(false, Simplificada, false, FormatDateTime("ddmmyyyy", DataInicial),
                       FormatDateTime("ddmmyyyy", DataFinal));
}

void TVURuECFEscECF::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  // Reduction numbers go as plain decimals without leading zeros, and the third parameter tells
  // the printer that they are not dates.
  ComandoMemoriaFiscal(false, Simplificada, true, std::to_string(ReducaoInicial), std::to_string(ReducaoFinal));
}

void TVURuECFEscECF::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                                bool Simplificada) {
  ComandoMemoriaFiscal(true, Simplificada, false, FormatDateTime("ddmmyyyy", DataInicial),
                       FormatDateTime("ddmmyyyy", DataFinal));
  // Reached only when the command succeeded, so after a failure the caller still has its old
  // lines. CamposJuntos must run before another command clears the reply.
  Linhas.Clear();
  Linhas.SetText(CamposJuntos());
}

void TVURuECFEscECF::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                                bool Simplificada) {
  ComandoMemoriaFiscal(true, Simplificada, true, std::to_string(ReducaoInicial), std::to_string(ReducaoFinal));
  Linhas.Clear();
  Linhas.SetText(CamposJuntos());
}

AnsiString TVURuECFEscECF::CapturaXMLCupom(const std::string& Inicial, const std::string& Final, int Tipo) {
  NovoComando(150);
  fsEscECFComando->AddParamInteger(Tipo);
  fsEscECFComando->AddParamString(Inicial);
  fsEscECFComando->AddParamString(Final);
  EnviaComando("");
  // The XML may come in several blocks; their fields are joined without separators to restore one
  // text.
  return CamposJuntos();
}

// ---- Tags ----

// The printer speaks the maker's own control sequences for tags: the maker's
// tag functions build them; a brand without its functions here gets the
// contract's default.
AnsiString TVURuECFEscECF::TraduzirTag(const AnsiString& ATag) {
  if (IsBematech()) return ConverteTagFormatacao(ATag);
  if (IsEpson()) return EpsonTraduzirTag(ATag, this);
  if (IsDaruma()) return TraduzTagFormatacaoDaruma(ATag);
  return TVURuECFClass::TraduzirTag(ATag);
}

AnsiString TVURuECFEscECF::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) {
  AnsiString r = IsBematech() ? ConverteTagCodBarras(ATag, Conteudo, *this)
                 : IsEpson()  ? EpsonTraduzirTagBloco(ATag, Conteudo, this, true)
                 : IsDaruma() ? TraduzTagBlocoDaruma(ATag, Conteudo, ConfigBarrasDoComponente(), true)
                              : TVURuECFClass::TraduzirTagBloco(ATag, Conteudo);
  // The Daruma block goes out as its function built it; the escaping below is for the other
  // brands.
  if (IsDaruma()) return r;
  // Control bytes of a barcode block must not end the report line early:
  // escaped, they go through the report code as ESC LF and ESC CR.
  const AnsiString ESC(1, '\x1B');
  AnsiString e;
  e.reserve(r.size() + 8);
  for (const char c : r) {
    // A carriage return is escaped only on an Epson. The bytes 1D 0A 0D become 1D 1B 0A 0D on a
    // Bematech and 1D 1B 0A 1B 0D on an Epson. LinhaRelatorioGerencial then keeps the escaped
    // breaks out of its wrapping.
    if (c == '\0' || c == '\n' || (c == '\r' && IsEpson())) e += ESC;
    e += c;
  }
  return e;
}

// ---- Memory files through the maker's driver ----

std::unique_ptr<TVURuECFClass> TVURuECFEscECF::CriaECFFabricante() {
  fsDeviceParams.clear();
  // A null result tells PeloFabricante to run the base class's version; the port has not been
  // touched at this point.
  if (!IsBematech() && !IsDaruma() && !IsEpson()) return nullptr;
  // The maker's driver resets the shared port to its own settings, and the
  // Daruma and Epson libraries want another speed or port: the port's name and
  // parameters are kept first, for every maker, and given back afterwards.
  if (fpDevice) fsDeviceParams = fpDevice->GetPorta() + ":" + fpDevice->GetParamsString();
  std::unique_ptr<TVURuECFClass> f;
  if (IsBematech()) {
    f = std::make_unique<TVURuECFBematech>(fpOwner);
  } else if (IsDaruma()) {
    f = std::make_unique<TVURuECFDaruma>(fpOwner);
    if (fpDevice) fpDevice->SetBaud(115200);
  } else {
    f = std::make_unique<TVURuECFEpson>(fpOwner);
    if (fpDevice) {
      // Closed before its port name changes, and opened again by LiberaECFFabricante through
      // Ativar.
      fpDevice->Desativar();
      fpDevice->SetPorta("USB");
      fpDevice->SetBaud(115200);
    }
  }
  // The maker's driver looks for its library in the folder configured for this one and writes to
  // the same log.
  f->SetPathDLL(GetPathDLL());
  f->ArqLOG = ArqLOG;
  return f;
}

void TVURuECFEscECF::LiberaECFFabricante(std::unique_ptr<TVURuECFClass>& Fabricante) {
  // The maker's driver is destroyed before the port settings are put back, so nothing its
  // destructor does can act on the restored port.
  Fabricante.reset();
  if (!fsDeviceParams.empty() && fpDevice) {
    if (fpDevice->GetAtivo()) fpDevice->Desativar();
    // Split at the first colon, as CriaECFFabricante joined them: the port name is before it, and
    // the parameters, which may hold further colons, are after it.
    const std::size_t k = fsDeviceParams.find(':');
    fpDevice->SetPorta(fsDeviceParams.substr(0, k));
    fpDevice->SetParamsString(k == std::string::npos ? "" : fsDeviceParams.substr(k + 1));
  }
  fsDeviceParams.clear();
  // Runs even when there was no device to restore, because PeloFabricante has deactivated this
  // driver. An exception from here leaves PeloFabricante directly.
  Ativar();
}

void TVURuECFEscECF::PeloFabricante(const std::function<void(TVURuECFClass&)>& Operacao,
                                    const std::function<void()>& Padrao) {
  // Runs Operacao on the maker's driver while this one is inactive, then restores the port and
  // reactivates this driver. A brand without a maker's driver gets Padrao instead, with this
  // driver left active.
  std::unique_ptr<TVURuECFClass> fabricante = CriaECFFabricante();
  if (!fabricante) {
    Padrao();
    return;
  }
  std::exception_ptr falha;
  try {
    // Inside the try, so that a failure while closing also reaches the restoring step below.
    TVURuECFClass::Desativar();
    Operacao(*fabricante);
  } catch (...) {
    falha = std::current_exception();
  }
  // Given back whatever happened; a failing re-activation is the one raised.
  LiberaECFFabricante(fabricante);
  if (falha) std::rethrow_exception(falha);
}

void TVURuECFEscECF::EspelhoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                    TVURuECFTipoDocumentoSet Documentos) {
  // The fallback names TVURuECFClass explicitly: a plain call would come back to this override and
  // recurse without end. Capturing by reference is sound because PeloFabricante runs the chosen
  // lambda before it returns. The methods below follow the same pattern.
  PeloFabricante([&](TVURuECFClass& f) { f.EspelhoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos); },
                 [&] { TVURuECFClass::EspelhoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos); });
}

void TVURuECFEscECF::EspelhoMFD_DLL(int COOInicial, int COOFinal, const AnsiString& NomeArquivo,
                                    TVURuECFTipoDocumentoSet Documentos) {
  PeloFabricante([&](TVURuECFClass& f) { f.EspelhoMFD_DLL(COOInicial, COOFinal, NomeArquivo, Documentos); },
                 [&] { TVURuECFClass::EspelhoMFD_DLL(COOInicial, COOFinal, NomeArquivo, Documentos); });
}

void TVURuECFEscECF::ArquivoMFD_DLL(TDateTime DataInicial, TDateTime DataFinal, const AnsiString& NomeArquivo,
                                    TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade) {
  PeloFabricante(
      [&](TVURuECFClass& f) { f.ArquivoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos, Finalidade); },
      [&] { TVURuECFClass::ArquivoMFD_DLL(DataInicial, DataFinal, NomeArquivo, Documentos, Finalidade); });
}

void TVURuECFEscECF::ArquivoMFD_DLL(int ContInicial, int ContFinal, const AnsiString& NomeArquivo,
                                    TVURuECFTipoDocumentoSet Documentos, TVURuECFFinalizaArqMFD Finalidade,
                                    TVURuECFTipoContador TipoContador) {
  PeloFabricante(
      [&](TVURuECFClass& f) {
        // TipoContador says which counter the two numbers refer to, so it has to reach both the
        // maker's driver and the fallback.
        f.ArquivoMFD_DLL(ContInicial, ContFinal, NomeArquivo, Documentos, Finalidade, TipoContador);
      },
      [&] {
        TVURuECFClass::ArquivoMFD_DLL(ContInicial, ContFinal, NomeArquivo, Documentos, Finalidade, TipoContador);
      });
}

void TVURuECFEscECF::ArquivoMF_Binario_DLL(const AnsiString& NomeArquivo) {
  PeloFabricante([&](TVURuECFClass& f) { f.ArquivoMF_Binario_DLL(NomeArquivo); },
                 [&] { TVURuECFClass::ArquivoMF_Binario_DLL(NomeArquivo); });
}

void TVURuECFEscECF::ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD Tipo, const AnsiString& NomeArquivo,
                                            const AnsiString& StrInicial, const AnsiString& StrFinal) {
  PeloFabricante([&](TVURuECFClass& f) { f.ArquivoMFD_Binario_DLL(Tipo, NomeArquivo, StrInicial, StrFinal); },
                 [&] { TVURuECFClass::ArquivoMFD_Binario_DLL(Tipo, NomeArquivo, StrInicial, StrFinal); });
}

void TVURuECFEscECF::PafMF_GerarCAT52(TDateTime DataInicial, TDateTime DataFinal, const std::string& DirArquivos,
                                      const std::string& NumeroSerie) {
  // Read before PeloFabricante, while this driver still holds the port: GetNumSerie asks the
  // printer, which it could not do once the maker's driver has taken over. A number given by the
  // caller avoids that reading.
  const std::string serie = NumeroSerie.empty() ? std::string(GetNumSerie()) : NumeroSerie;
  PeloFabricante([&](TVURuECFClass& f) { f.PafMF_GerarCAT52(DataInicial, DataFinal, DirArquivos, serie); },
                 [&] { TVURuECFClass::PafMF_GerarCAT52(DataInicial, DataFinal, DirArquivos, serie); });
}
