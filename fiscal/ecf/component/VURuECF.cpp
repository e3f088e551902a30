// The fiscal-printer component: creation, the model factory and what a model
// change keeps, activation, the printer state with its change event, the
// printer identification box and the unit's free functions.

#include "VURuECF.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace {

// Indexed by the enum's ordinal, so the names must stay in the order of TVURuECFModelo: 18 entries
// for ordinals 0 to 17. A model added to the enum needs its name at the same position here, or
// NomeValor gives the wrong name or reads past the end.
const char* const kNomesModelo[] = {"ecfNenhum", "ecfNaoFiscal", "ecfBematech", "ecfSweda", "ecfDaruma",
                                    "ecfSchalter", "ecfMecaf", "ecfYanco", "ecfDataRegis", "ecfUrano",
                                    "ecfICash", "ecfQuattro", "ecfFiscNET", "ecfEpson", "ecfNCR",
                                    "ecfSwedaSTX", "ecfEscECF", "ecfECFVirtual"};

void RegistraTags(TVURuTagProcessor& p) {
  // Tags and help texts are separate lists paired by position, so a tag added to one needs its
  // text at the same place in the other. The last argument is false for tags listed on their own
  // or with their closing form, and true for those listed by the opening form alone.
  p.AddTags({"<e>", "</e>", "<a>", "</a>", "<n>", "</n>", "<s>", "</s>", "<c>", "</c>", "<i>", "</i>", "</fn>"},
            {"Liga Expandido", "Desliga Expandido", "Liga Altura Dupla", "Desliga Altura Dupla", "Liga Negrito",
             "Desliga Negrito", "Liga Sublinhado", "Desliga Sublinhado", "Liga Condensado", "Desliga Condensado",
             "Liga Italico", "Desliga Italico", "Fonte Normal"},
            false);
  p.AddTags({"</linha_simples>", "</linha_dupla>", "</pular_linhas>"},
            {"Imprime Linha Simples", "Imprime Linha Dupla",
             "Pula N Linhas de acordo com propriedade do componente"},
            false);
  p.AddTags({"<ad>", "<ae>", "<ce>"}, {"Texto Alinhado a Direita", "Texto Alinhado a Esquerda", "Texto Centralizado"},
            true);
  p.AddTags({"<ean8>", "<ean13>", "<std>", "<inter>", "<code11>", "<code39>", "<code93>", "<code128>", "<upca>",
             "<upce>", "<codabar>", "<msi>", "<code128a>", "<code128b>", "<code128c>", "<qrcode>"},
            {"Cod.Barras EAN8 - 7 numeros e 1 dig.verificador",
             "Cod.Barras EAN13 - 12 numeros e 1 dig.verificador",
             "Cod.Barras \"Standard 2 of 5\" - apenas números, tamanho livre",
             "Cod.Barras \"Interleaved 2 of 5\" - apenas números, tamanho PAR",
             "Cod.Barras Code11 - apenas números, tamanho livre",
             "Cod.Barras Code39 - Aceita: 0..9,A..Z, ,$,%,*,+,-,.,/, tamanho livre",
             "Cod.Barras Code93 - Aceita: 0..9,A..Z,-,., ,$,/,+,%, tamanho livre",
             "Cod.Barras Code128 - Todos os caracteres ASCII, tamanho livre",
             "Cod.Barras UPCA - 11 numeros e 1 dig.verificador",
             "Cod.Barras UPCE - 11 numeros e 1 dig.verificador",
             "Cod.Barras CodaBar - Aceita: 0..9,A..D,a..d,$,+,-,.,/,:, tamanho livre",
             "Cod.Barra MSI - Apenas números, 1 dígito verificador", "Cod.Barras Code128 - Subtipo A",
             "Cod.Barras Code128 - Subtipo B (padrão) = <code128>",
             "Cod.Barras Code128 - Subtipo C (informar valores em BCD)", "Cod.Barras QrCode"},
            true);
  MarcarSaidasTags(p);
}

}  // namespace

std::string NomeValor(TVURuECFModelo Valor) {
  // The range check keeps a value cast from a bad integer from indexing outside the table: 3 gives
  // "ecfSweda", 18 or -1 gives an empty string.
  const int i = static_cast<int>(Valor);
  return i >= 0 && i <= kUltimoModeloECF ? kNomesModelo[i] : "";
}

TVURuECFModelo ModeloECFDeOrdinal(int Ordinal) {
  return Ordinal > 0 && Ordinal <= kUltimoModeloECF ? static_cast<TVURuECFModelo>(Ordinal) : ecfNenhum;
}

TVURuECF::TVURuECF(TComponent* AOwner) : TVURuComponent(AOwner) {
  // The port exists before any driver, because a driver built with this owner works on the port
  // that DeviceDoDriver returns.
  fsDevice = std::make_unique<TVURuDevice>(this);
  fsDevice->Name = "VURuDevice";
  fsDevice->SetPorta("COM1");
  fsTagProcessor = std::make_unique<TVURuTagProcessor>();
  RegistraTags(*fsTagProcessor);
  // Both handlers hold this; they stay valid because the component cannot be copied and owns the
  // tag processor that calls them.
  fsTagProcessor->OnTraduzirTag = [this](const AnsiString& ATag, AnsiString& Traduzida) {
    TraduzirTag(ATag, Traduzida);
  };
  fsTagProcessor->OnTraduzirTagBloco = [this](const AnsiString& ATag, const AnsiString& Conteudo,
                                              AnsiString& Traduzido) { TraduzirTagBloco(ATag, Conteudo, Traduzido); };
  // The plain contract stands in until SetModelo puts a model's driver in place. The forwarding
  // getters and setters use fsECF without a null test, so there must be a driver from construction
  // on.
  fsECF = std::make_unique<TVURuECFClass>(this);
  fsConfigBarras = std::make_unique<TVURuECFConfigBarras>();
  fsConfigBarras->MostrarCodigo = true;
  MemoPadrao();
}

TVURuECF::~TVURuECF() {
  try {
    // The subclass part is already destroyed here, so the RFDDesativar call inside Desativar runs
    // this class's version and not an override.
    SetAtivo(false);
  } catch (...) {
    // Closing a port that fails must not keep the component alive.
  }
  fsECF.reset();  // before the device it borrows
}

// ---- Settings kept in the driver ----

void TVURuECF::SetOperador(const std::string& Value) {
  // Compared before the name is stored: only a different name makes the identification pending
  // again, and Ativar then sends it. Setting the same name twice asks nothing of the printer.
  if (Value != fsECF->Operador) fsIdentificarOperador = true;
  fsECF->Operador = Value;
}

// Limited to the time-out in force now: with a time-out of 3, a value of 5 is stored as 3. A later
// SetTimeOut does not adjust it again.
void TVURuECF::SetTempoInicioMsg(int Value) { fsECF->TempoInicioMsg = std::min(Value, GetTimeOut()); }

void TVURuECF::SetDecimaisPreco(int Value) {
  if (Value < 0 || Value > 3) throw EVURuECFErro(TextoNativo("Valor de DecimaisPreco deve estar entre 0-3"));
  fsECF->SetDecimaisPreco(Value);
}

void TVURuECF::SetDecimaisQtd(int Value) {
  if (Value < 0 || Value > 4) throw EVURuECFErro(TextoNativo("Valor de DecimaisQtd deve estar entre 0-4"));
  fsECF->SetDecimaisQtd(Value);
}

void TVURuECF::SetComandoLOG(const AnsiString& Value) {
  fsECF->ComandoLOG = Value;
  fsECF->fpComandoEnviado.clear();
  fsECF->fpRespostaComando.clear();
}

// ---- The model factory ----

namespace {

std::map<int, TVURuECFRegistroModelo>& ModelosRegistrados() {
  // A local static is built on first use, so a registration that runs during static initialisation
  // still finds a constructed map. Both callers hold TravaModelos while they touch it.
  static std::map<int, TVURuECFRegistroModelo> m;
  return m;
}

std::mutex& TravaModelos() {
  static std::mutex t;
  return t;
}

// The families fill the table on the first look-up, not from static
// initialisers: a static library's unreferenced object file never runs them.
void CarregaModelos() {
  static std::once_flag uma;
  // If the registration throws, the flag stays unset and the next look-up tries again.
  std::call_once(uma, [] { RegistraFamiliasECF(); });
}

}  // namespace

void RegistraModeloECF(const TVURuECFRegistroModelo& Registro) {
  std::lock_guard<std::mutex> g(TravaModelos());
  ModelosRegistrados()[Registro.Modelo] = Registro;
}

const TVURuECFRegistroModelo* ModeloRegistradoECF(TVURuECFModelo Modelo) {
  // Must come before the lock: the families register through RegistraModeloECF, which takes the
  // same non-recursive mutex and would block forever if it were already held here.
  CarregaModelos();
  std::lock_guard<std::mutex> g(TravaModelos());
  const auto& m = ModelosRegistrados();
  const auto i = m.find(Modelo);
  // The pointer outlives the lock because map entries do not move and none is erased. A later
  // registration of the same model overwrites the entry in place, so the holder would see the new
  // contents.
  return i == m.end() ? nullptr : &i->second;
}

std::unique_ptr<TVURuECFClass> CriarDriverECF(TVURuECFModelo Modelo, TComponent* AOwner) {
  const TVURuECFRegistroModelo* r = ModeloRegistradoECF(Modelo);
  // A row registered without a Criar function falls back to the plain contract, just as an
  // unregistered model does.
  if (r && r->Criar) return r->Criar(AOwner);
  return std::make_unique<TVURuECFClass>(AOwner);
}

void TVURuECF::SetModelo(TVURuECFModelo Value) {
  // Tested before the active check, so assigning the current model again is accepted even while
  // the printer is active.
  if (Value == fsModelo) return;
  if (fsAtivo) throw EVURuECFErro(TextoNativo("Não é possível mudar o Modelo com o ECF Ativo"));
  if (Value == ecfECFVirtual && !fsECFVirtual)
    throw EVURuECFErro(TextoNativo("VURuECF.ECFVirtual não foi atribuido"));

  // What the user set survives the change; the rest is the new model's.
  TVURuECFClass& d = *fsECF;
  // Everything is copied by value, since d refers to the driver destroyed below. A setting added
  // to the driver must be both read here and written back after the new driver is created, or it
  // is lost on a model change.
  const bool reTentar = d.Retentar, controlePorta = d.ControlePorta;
  const int timeOut = GetTimeOut(), intervalo = d.IntervaloAposComando;
  const bool bloqueia = d.BloqueiaMouseTeclado;
  const std::string msgAguarde = d.MsgAguarde, msgTrabalhando = d.MsgTrabalhando, operador = d.Operador,
                    msgRelatorio = d.MsgRelatorio, arqLog = d.ArqLOG;
  const int pausa = d.PausaRelatorio, linhas = d.LinhasEntreCupons, maxLinhas = d.MaxLinhasBuffer;
  const bool porQtd = d.ArredondaPorQtd, itemMFD = d.ArredondaItemMFD;
  const int decPreco = d.DecimaisPreco(), decQtd = d.DecimaisQtd();
  const bool exibe = d.ExibeMensagem;
  const int tempoMsg = d.TempoInicioMsg, poucoPapel = d.MsgPoucoPapel;
  auto onMsgAguarde = d.OnMsgAguarde;
  auto onMsgPoucoPapel = d.OnMsgPoucoPapel;
  auto onMsgRetentar = d.OnMsgRetentar;
  auto onAguardando = d.OnAguardandoRespostaChange;
  auto onGravarLog = d.OnGravarLog;
  const bool descricaoGrande = d.DescricaoGrande, ignorarTags = d.IgnorarTagsFormatacao;
  const TVURuECFRodape& r = d.InfoRodapeCupom();
  const bool cupomMania = r.CupomMania, minasLegal = r.MinasLegal, paraibaLegal = r.ParaibaLegal;
  const std::string md5 = r.GetMD5();
  const bool notaLegal = r.NotaLegalDF.Imprimir, programaCredito = r.NotaLegalDF.ProgramaDeCredito;
  const bool restaurante = r.Restaurante.Imprimir;

  // The old driver goes first: the new one's constructor resets the shared
  // port's line and then applies its model's own.
  fsECF.reset();
  if (Value == ecfECFVirtual)
    fsECF = std::unique_ptr<TVURuECFClass, TVURuECFPosseDriver>(fsECFVirtual->DriverVirtual(),
                                                                 TVURuECFPosseDriver(false));
  else
    fsECF = CriarDriver(Value);

  SetReTentar(reTentar);
  SetControlePorta(controlePorta);
  // Must precede SetTempoInicioMsg, which limits its value to the current time-out. In the other
  // order, a saved start of 8 under a saved time-out of 10 would be cut to 3 if the new driver had
  // left the time-out at 3.
  SetTimeOut(timeOut);
  SetIntervaloAposComando(intervalo);
  SetTempoInicioMsg(tempoMsg);
  // Compared with the new driver's own operator, so a name that differs from it becomes pending
  // and is sent to the new printer at the next activation.
  SetOperador(operador);
  SetMsgAguarde(msgAguarde);
  SetMsgTrabalhando(msgTrabalhando);
  SetMsgRelatorio(msgRelatorio);
  SetPausaRelatorio(pausa);
  SetLinhasEntreCupons(linhas);
  SetMaxLinhasBuffer(maxLinhas);
  SetArredondaPorQtd(porQtd);
  SetArredondaItemMFD(itemMFD);
  SetDecimaisPreco(decPreco);
  SetArqLOG(arqLog);
  SetDecimaisQtd(decQtd);
  SetExibeMensagem(exibe);
  SetBloqueiaMouseTeclado(bloqueia);
  SetMsgPoucoPapel(poucoPapel);
  SetOnMsgAguarde(onMsgAguarde);
  SetOnMsgPoucoPapel(onMsgPoucoPapel);
  SetOnMsgRetentar(onMsgRetentar);
  SetOnAguardandoRespostaChange(onAguardando);
  SetOnGravarLog(onGravarLog);
  SetDescricaoGrande(descricaoGrande);
  SetIgnorarTagsFormatacao(ignorarTags);
  TVURuECFRodape& novo = fsECF->InfoRodapeCupom();
  novo.CupomMania = cupomMania;
  novo.MinasLegal = minasLegal;
  novo.ParaibaLegal = paraibaLegal;
  novo.SetMD5(md5);
  novo.NotaLegalDF.Imprimir = notaLegal;
  novo.NotaLegalDF.ProgramaDeCredito = programaCredito;
  novo.Restaurante.Imprimir = restaurante;
  if (Value == ecfECFVirtual) fsECFVirtual->EntregaDevice(fsDevice.get());
  fsModelo = Value;
}

// ---- The emulated printer ----

void TVURuECF::SetECFVirtual(TVURuECFVirtualLigacao* Value) {
  // Also ends the mutual linking: if the printer answers SetECFLigado by calling back with itself,
  // the pointer already matches and the call returns.
  if (Value == fsECFVirtual) return;
  if (fsAtivo) throw EVURuECFErro(TextoNativo("Não é possível mudar VURuECF.ECFVirtual com o componente ativo"));
  TVURuECFVirtualLigacao* anterior = fsECFVirtual;
  if (anterior) RemoveFreeNotification(anterior->ComponenteVirtual());
  // A driver lent by the printer going away must not stay in use: without a
  // new printer the plain contract takes its place.
  if (fsModelo == ecfECFVirtual && !Value) SetModelo(ecfNenhum);
  // Stored before either printer is told of the link, so a call back from one of them finds the
  // final value.
  fsECFVirtual = Value;
  if (anterior && anterior->ECFLigado() == this) anterior->SetECFLigado(nullptr);
  if (!Value) return;
  FreeNotification(Value->ComponenteVirtual());
  if (Value->ECFLigado() != this) Value->SetECFLigado(this);
  if (fsModelo == ecfECFVirtual) {
    // The model is already the emulated one, so SetModelo would return at once; the driver is
    // swapped here directly. The previous lent driver is not deleted, as its deleter does not own
    // it.
    fsECF = std::unique_ptr<TVURuECFClass, TVURuECFPosseDriver>(Value->DriverVirtual(), TVURuECFPosseDriver(false));
    Value->EntregaDevice(fsDevice.get());
  }
}

// ---- Activation ----

void TVURuECF::Ativar() {
  if (fsAtivo) return;
  if (fsModelo == ecfNenhum) throw EVURuECFErro(TextoNativo("Modelo não definido"));
  const std::string porta = GetPorta();
  // An empty port or "procurar", in any letter case, starts a search. The emulated printer is
  // refused instead of searched for.
  if (porta.empty() || LowerCase(porta) == "procurar") {
    if (fsModelo == ecfECFVirtual) throw EVURuECFErro(TextoNativo("Porta não definida"));
    AcharPorta(3);
  }

  fsECF->Ativar();
  // Set before the state is read, so an OnChangeEstado handler fired by GetEstado already sees the
  // component active.
  fsAtivo = true;
  // Another printer may be on the port since the last activation, so a serial kept from then must
  // not be reused.
  fsNumSerieCache.clear();

  // A printer whose state cannot be read is not ready to sell: the component
  // is left inactive (its port closed), never active on a printer that does
  // not answer.
  TVURuECFEstado e = estDesconhecido;
  try {
    e = GetEstado();
  } catch (...) {
    try {
      // A failure to close is swallowed so that the throw below passes on the original reading
      // error and not this one.
      fsECF->Desativar();
    } catch (...) {
    }
    fsAtivo = false;
    throw;
  }
  if (MemoEmUso()) {
    if (e == estVenda || e == estPagamento) {
      // A coupon left open: the mirror carries on where it was. The readings
      // are the mirror's only; one that fails leaves the printer active.
      MemoSeguro([&] {
        // The three readings share one guarded step: if one fails, those after it keep their old
        // values. The layout is read in a step of its own, so it is still loaded.
        MemoItens = GetNumUltItem();
        fsSubTotalPagto = GetSubtotal();
        fsTotalPago = GetTotalPago();
      });
    }
    MemoSeguro([&] { MemoLeParams(); });
  }
  RFDAtivar();
  if (fsIdentificarOperador) {
    try {
      IdentificaOperador(GetOperador());
    } catch (const std::exception&) {
      // A printer that refuses the operator still sells; the next coupon tries again.
    }
  }
}

void TVURuECF::Desativar() {
  if (!fsAtivo) return;
  SetComandoLOG(DateToStr(Date()) + " Desativar");
  // If the driver fails to close, the exception leaves from here with the component still active
  // and the RFD step not run.
  fsECF->Desativar();
  fsAtivo = false;
  RFDDesativar();
}

// ---- State ----

TVURuECFEstado TVURuECF::GetEstado() {
  const bool ignorava = fsECF->IgnorarErroSemPapel;
  TVURuECFEstado r = estDesconhecido;
  // Paper out is a state to report here, not a failure.
  auto finaliza = [&] {
    // Runs on success and failure alike. The log shows the state read, or estDesconhecido when the
    // driver failed before giving one.
    fsECF->GravaLog("  " + NomeValor(r));
    fsECF->IgnorarErroSemPapel = ignorava;
  };
  try {
    SetComandoLOG("Estado");
    fsECF->IgnorarErroSemPapel = true;
    r = fsECF->GetEstado();
    // The event fires on a change only. The first reading is compared with estNaoInicializada, so
    // a first state other than that one fires it too.
    if (r != fpUltimoEstadoObtido) {
      const TVURuECFEstado anterior = fpUltimoEstadoObtido;
      try {
        if (OnChangeEstado) OnChangeEstado(anterior, r);
      } catch (...) {
        // The new state is stored even when the handler throws, so the next reading of the same
        // state does not raise the same change again.
        fpUltimoEstadoObtido = r;
        throw;
      }
      fpUltimoEstadoObtido = r;
    }
  } catch (...) {
    finaliza();
    throw;
  }
  finaliza();
  return r;
}

// ---- Identification box ----

bool TVURuECF::TestarDialog() {
  const bool estavaAtivo = GetAtivo();
  bool resultado = false;
  auto restaura = [&] {
    // The result is taken before the earlier activity is put back; otherwise a component that was
    // inactive at the start would report false after a good test.
    resultado = GetAtivo();
    SetAtivo(estavaAtivo);
  };
  try {
    if (!estavaAtivo) Ativar();
    // All values are read before the text is built, so a query that fails raises and no box with
    // partial data appears.
    const std::string serie = GetNumSerie();
    const std::string numero = GetNumECF();
    const TDateTime hora = GetDataHora();
    const std::string modelo = GetModeloStr();
    const std::string versao = GetNumVersao();
    const int colunas = Colunas();
    const std::string texto = "Impressora: " + modelo + "\r\n" + "Versão: " + versao + "\r\n" +
                              "Colunas: " + std::to_string(colunas) + "\r\n" + "\r\n" + "Numero de Serie: " +
                              serie + "\r\n" + "Numero do ECF: " + numero + "\r\n" + "Data / Hora: " +
                              FormatDateTime("dd/mm/yyyy hh:nn:ss ", hora);
    // With no window provider the text is not shown, but the test still gives its result.
    if (TVURuECFJanelas* j = JanelasECF()) j->MostrarInformacao(texto);
  } catch (...) {
    restaura();
    throw;
  }
  restaura();
  return resultado;
}

// ---- Free functions ----

TVURuECF* ComponenteECFDoDriver(const TVURuECFClass* Driver) {
  if (!Driver) return nullptr;
  // An emulated printer's driver belongs to the emulated component, so the fiscal component is
  // reached through its link. It may be unlinked, and the cast then gives nullptr.
  if (auto* v = dynamic_cast<TVURuECFVirtualLigacao*>(Driver->Owner()))
    return dynamic_cast<TVURuECF*>(v->ECFLigado());
  return dynamic_cast<TVURuECF*>(Driver->Owner());
}

char DigitoBase36(int n) {
  // Out-of-range values are clamped to the nearest digit: -4 gives '0', 10 gives 'A', 35 and 40
  // both give 'Z'.
  if (n < 10) return static_cast<char>('0' + std::max(n, 0));
  return static_cast<char>('A' + std::min(n - 10, 25));
}

std::string NomeArqCAT52(const std::string& RFDID, const std::string& NumSerie, TDateTime DtMov) {
  std::string marca = RFDID.substr(0, std::min<std::size_t>(RFDID.size(), 3));
  // The cut to three characters above keeps this subtraction from wrapping below zero; the
  // serial's cut to five does the same for its padding.
  marca.append(3 - marca.size(), '1');
  std::string serie = Trim(NumSerie);
  if (serie.size() > 5) serie = serie.substr(serie.size() - 5);
  serie.insert(0, 5 - serie.size(), '0');
  const std::string ddmmyy = FormatDateTime("ddmmyy", DtMov);
  auto digito = [&](std::size_t i) { return DigitoBase36(std::stoi(ddmmyy.substr(i, 2))); };
  // For maker "BE", serial "1234" and 25 December 2024, the parts are "BE1", "01234" and "251224";
  // 25, 12 and 24 become P, C and O, giving "BE101234.PCO".
  return marca + serie + "." + digito(0) + digito(2) + digito(4);
}
