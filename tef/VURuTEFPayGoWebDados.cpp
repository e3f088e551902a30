// The answers to the PayGo Web library's data-capture requests: what the object
// answers by itself, menus and typed fields through the owner's events with
// their validation, typed cards, barcodes, checkout messages, QR codes and the
// PIN-pad steps with their event loop.
#include <algorithm>
#include <cstring>
#include <string>

#include "VURuPlataforma.h"
#include "VURuTEFPayGoWebComum.h"
#include "VURuTEFPayGoWebInterno.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"

using pgweb::Formatar;
using pgweb::Legivel;

namespace {

template <std::size_t N>
std::string Campo(const char (&Texto)[N]) {
  return pgweb::TextoDaBiblioteca(Texto, N);
}

template <std::size_t N>
void PorCampo(char (&Destino)[N], const std::string& Texto) {
  const AnsiString b = pgweb::TextoParaBiblioteca(Texto);
  std::memset(Destino, 0, N);
  std::memcpy(Destino, b.data(), std::min(b.size(), N - 1));
}

// The record holds at most 40 options, whatever count the library announces.
int NumeroOpcoes(const PW_GetData& Dado) { return std::min<int>(Dado.bNumOpcoesMenu, 40); }

bool Oculto(const PW_GetData& Dado) {
  return Dado.bOcultarDadosDigitados == 1 || Dado.wIdentificador == PWINFO_AUTHMNGTUSER ||
         Dado.wIdentificador == PWINFO_AUTHTECHUSER;
}

// When a rule fails and the library gave no message for it, the failure must not
// read as a pass.
const char* const kMsgDadoInvalido = "DADO INVALIDO";

const char* const kMsgFalhaPinPad = "Falha na comunicação com o PIN-pad.";

}  // namespace

TVURuTEFPGWebAPIDefinicaoCampo DefinicaoCampoDe(const PW_GetData& Dado) {
  TVURuTEFPGWebAPIDefinicaoCampo d;
  d.Titulo = Trim(Campo(Dado.szPrompt));
  d.MascaraDeCaptura = Trim(Campo(Dado.szMascaraDeCaptura));
  d.TiposEntradaPermitidos = Dado.bTiposEntradaPermitidos;
  d.TamanhoMinimo = Dado.bTamanhoMinimo;
  d.TamanhoMaximo = Dado.bTamanhoMaximo;
  d.ValorMinimo = Dado.ulValorMinimo;
  d.ValorMaximo = Dado.ulValorMaximo;
  d.OcultarDadosDigitados = Dado.bOcultarDadosDigitados == 1;
  d.ValidacaoDado = Dado.bValidacaoDado;
  d.AceitaNulo = Dado.bAceitaNulo == 1;
  d.ValorInicial = Trim(Campo(Dado.szValorInicial));
  d.bTeclasDeAtalho = Dado.bTeclasDeAtalho == 1;
  d.MsgValidacao = Trim(Campo(Dado.szMsgValidacao));
  d.MsgConfirmacao = Trim(Campo(Dado.szMsgConfirmacao));
  d.MsgDadoMaior = Trim(Campo(Dado.szMsgDadoMaior));
  d.MsgDadoMenor = Trim(Campo(Dado.szMsgDadoMenor));
  d.TipoEntradaCodigoBarras = Dado.bTipoEntradaCodigoBarras;
  d.OmiteMsgAlerta = Dado.bOmiteMsgAlerta == 1;
  if (Dado.wIdentificador == PWINFO_AUTHMNGTUSER || Dado.wIdentificador == PWINFO_AUTHTECHUSER) {
    const bool gerente = Dado.wIdentificador == PWINFO_AUTHMNGTUSER;
    d.ValidacaoDado = gerente ? PWVAL_SenhaGerente : PWVAL_SenhaTecnica;
    d.TiposEntradaPermitidos = PWTYP_AlfaNumEsp;
    d.OcultarDadosDigitados = true;
    if (d.Titulo.empty()) d.Titulo = gerente ? "INFORME A SENHA DO GERENTE" : "INFORME A SENHA TÉCNICA";
  }
  return d;
}

int TVURuTEFPGWebAPI::ObterDados(PW_GetData* ArrParams, std::int16_t ArrLen) {
  GravarLog("TVURuTEFPGWebAPI.ObterDados( " + std::to_string(ArrLen) + " )");
  int iRet = PWRET_OK;
  for (int i = 0; iRet == PWRET_OK && i < ArrLen; ++i) {
    auto dado = std::make_unique<PW_GetData>(ArrParams[i]);
    dado->bIndice = static_cast<std::uint8_t>(i);
    LogarPWGetData(*dado);
    if (RespostaAutomatica(*dado)) continue;

    const std::string previa = Trim(Campo(dado->szMsgPrevia));
    if (!previa.empty()) DoExibirMensagem(previa, tmOperador, 5000);

    const int vezes = std::max<int>(dado->bNumeroCapturas, 1);
    for (int k = 0; k < vezes && iRet == PWRET_OK; ++k) {
      switch (dado->bTipoDeDado) {
        case 0: break;
        case PWDAT_MENU: iRet = ObterDadosMenu(*dado); break;
        case PWDAT_TYPED:
        case PWDAT_USERAUTH: iRet = ObterDadosDigitado(*dado); break;
        case PWDAT_CARDINF: iRet = ObterDadosCartao(*dado); break;
        case PWDAT_PPENTRY: iRet = RealizarOperacaoPinPad(*dado, ppGetData); break;
        case PWDAT_PPENCPIN: iRet = RealizarOperacaoPinPad(*dado, ppGetPIN); break;
        case PWDAT_CARDOFF: iRet = RealizarOperacaoPinPad(*dado, ppGoOnChip); break;
        case PWDAT_CARDONL: iRet = RealizarOperacaoPinPad(*dado, ppFinishChip); break;
        case PWDAT_PPCONF: iRet = RealizarOperacaoPinPad(*dado, ppConfirmData); break;
        case PWDAT_BARCODE: iRet = ObterDadosCodigoBarras(*dado); break;
        case PWDAT_PPREMCRD: iRet = ObterDadosRemocaoCartao(*dado); break;
        case PWDAT_PPGENCMD: iRet = RealizarOperacaoPinPad(*dado, ppGenericCMD); break;
        case PWDAT_PPDATAPOSCNF: iRet = RealizarOperacaoPinPad(*dado, ppDataConfirmation); break;
        case PWDAT_DSPCHECKOUT: iRet = ObterDadosCheckout(*dado); break;
        case PWDAT_TSTKEY: iRet = RealizarOperacaoPinPad(*dado, ppTestKey); break;
        case PWDAT_DSPQRCODE: iRet = ObterDadosQRCode(*dado); break;
        default: LancarErro(Formatar("Não sei tratar Tipo de Dado: %d", {std::to_string(dado->bTipoDeDado)}));
      }
    }
  }
  return iRet;
}

void TVURuTEFPGWebAPI::LogarPWGetData(const PW_GetData& Dado) {
  if (!OnGravarLog) return;
  std::string s = " PW_GetData: " + std::to_string(Dado.bIndice);
  auto linha = [&s](const char* nome, const std::string& valor) { s += std::string("\n  ") + nome + ": " + valor; };
  auto texto = [](const std::string& t) { return Legivel(t); };
  linha("wIdentificador", PWINFOParaString(Dado.wIdentificador));
  linha("bTipoDeDado", PWDATParaString(Dado.bTipoDeDado));
  linha("szPrompt", texto(Campo(Dado.szPrompt)));
  linha("bNumOpcoesMenu", std::to_string(Dado.bNumOpcoesMenu));
  for (int n = 0; n < NumeroOpcoes(Dado); ++n) {
    s += "\n  vszTextoMenu_" + std::to_string(n) + ": " + texto(Campo(Dado.vszTextoMenu[n]));
    s += "\n  vszValorMenu_" + std::to_string(n) + ": " + texto(Campo(Dado.vszValorMenu[n]));
  }
  linha("szMascaraDeCaptura", texto(Campo(Dado.szMascaraDeCaptura)));
  linha("bTiposEntradaPermitidos", PWTYPParaString(Dado.bTiposEntradaPermitidos));
  linha("bTamanhoMinimo", std::to_string(Dado.bTamanhoMinimo));
  linha("bTamanhoMaximo", std::to_string(Dado.bTamanhoMaximo));
  linha("ulValorMinimo", std::to_string(Dado.ulValorMinimo));
  linha("ulValorMaximo", std::to_string(Dado.ulValorMaximo));
  linha("bOcultarDadosDigitados", std::to_string(Dado.bOcultarDadosDigitados));
  linha("bValidacaoDado", PWVALParaString(Dado.bValidacaoDado));
  linha("bAceitaNulo", std::to_string(Dado.bAceitaNulo));
  linha("szValorInicial", texto(Campo(Dado.szValorInicial)));
  linha("bTeclasDeAtalho", std::to_string(Dado.bTeclasDeAtalho));
  linha("szMsgValidacao", texto(Campo(Dado.szMsgValidacao)));
  linha("szMsgConfirmacao", texto(Campo(Dado.szMsgConfirmacao)));
  linha("szMsgDadoMaior", texto(Campo(Dado.szMsgDadoMaior)));
  linha("szMsgDadoMenor", texto(Campo(Dado.szMsgDadoMenor)));
  linha("bCapturarDataVencCartao", std::to_string(Dado.bCapturarDataVencCartao));
  linha("ulTipoEntradaCartao", std::to_string(Dado.ulTipoEntradaCartao));
  linha("bItemInicial", std::to_string(Dado.bItemInicial));
  linha("bNumeroCapturas", std::to_string(Dado.bNumeroCapturas));
  linha("szMsgPrevia", texto(Campo(Dado.szMsgPrevia)));
  linha("bTipoEntradaCodigoBarras", std::to_string(Dado.bTipoEntradaCodigoBarras));
  linha("bOmiteMsgAlerta", std::to_string(Dado.bOmiteMsgAlerta));
  linha("bIniciaPelaEsquerda", std::to_string(Dado.bIniciaPelaEsquerda));
  linha("bNotificarCancelamento", std::to_string(Dado.bNotificarCancelamento));
  linha("bAlinhaPelaDireita", std::to_string(Dado.bAlinhaPelaDireita));
  GravarLog(s);
}

bool TVURuTEFPGWebAPI::RespostaAutomatica(const PW_GetData& Dado) {
  if (Dado.bTipoDeDado != PWDAT_MENU && Dado.bTipoDeDado != PWDAT_TYPED && Dado.bTipoDeDado != PWDAT_USERAUTH)
    return false;
  const std::uint16_t codigo = Dado.wIdentificador;
  const std::string nome = PWINFOParaString(codigo);
  const std::string chave = std::to_string(codigo);
  std::string resposta;
  bool achou = false;
  for (const std::string& linha : fParametrosAdicionais) {
    const std::size_t p = linha.find('=');
    if (Trim(linha.substr(0, p)) != chave) continue;
    if (p == std::string::npos || p == 0)
      LancarErro(Formatar("ParametrosAdicionais: Valor %s é inválido para %s", {linha, nome}));
    resposta = linha.substr(p + 1);
    achou = true;
    break;
  }
  if (!achou) {
    switch (codigo) {
      case PWINFO_POSID: resposta = fPontoCaptura; break;
      case PWINFO_DESTTCPIP:
        if (!fEnderecoIP.empty()) {
          if (fPortaTCP.empty()) fPortaTCP = "17502";
          resposta = fEnderecoIP + ":" + fPortaTCP;
        }
        break;
      case PWINFO_MERCHCNPJCPF: resposta = FiltrarDigitos(fCNPJEstabelecimento); break;
      case PWINFO_MERCHNAMEPDC: resposta = fNomeEstabelecimento; break;
      case PWINFO_USINGPINPAD: resposta = PortaPinPad >= 0 ? "1" : "0"; break;
      case PWINFO_PPCOMMPORT: resposta = std::to_string(PortaPinPad); break;
      default: break;
    }
  }
  if (resposta.empty()) return false;

  GravarLog("  ParametrosAdicionais");
  const int n = NumeroOpcoes(Dado);
  if (n > 0) {
    bool valida = false;
    for (int i = 0; i < n && !valida; ++i) valida = Campo(Dado.vszValorMenu[i]) == resposta;
    if (!valida)
      LancarErro(Formatar("ParametrosAdicionais: Valor %s é inválido para %s",
                          {MascararDadoPGWeb(codigo, resposta, Oculto(Dado)), nome}));
  }
  AdicionarParametroSigiloso(codigo, resposta, Oculto(Dado));
  return true;
}

int TVURuTEFPGWebAPI::ObterDadosMenu(const PW_GetData& Dado) {
  const int n = NumeroOpcoes(Dado);
  TStringList opcoes;
  for (int i = 0; i < n; ++i) {
    std::string t = Trim(Campo(Dado.vszTextoMenu[i]));
    if (Dado.bTeclasDeAtalho == 1) t = std::to_string(i + 1) + " - " + t;
    opcoes.Add(t);
  }
  const std::string titulo = Campo(Dado.szPrompt);
  GravarLog("  OnExibeMenu( " + titulo + " )", true);
  int selecionado = Dado.bItemInicial;
  bool cancelado = false;
  OnExibeMenu(Trim(titulo), opcoes, selecionado, cancelado);
  if (cancelado || selecionado < 0 || selecionado >= n) return PWRET_CANCEL;
  AdicionarParametro(Dado.wIdentificador, Campo(Dado.vszValorMenu[selecionado]));
  return PWRET_OK;
}

int TVURuTEFPGWebAPI::ObterDadosDigitado(const PW_GetData& Dado) {
  std::string resposta;
  if (!CapturarCampo(Dado, resposta)) return PWRET_CANCEL;
  if (Dado.wIdentificador == PWINFO_MERCHCNPJCPF) resposta = FiltrarDigitos(resposta);
  AdicionarParametroSigiloso(Dado.wIdentificador, resposta, Oculto(Dado));
  return PWRET_OK;
}

bool TVURuTEFPGWebAPI::CapturarCampo(const PW_GetData& Dado, std::string& Resposta) {
  TVURuTEFPGWebAPIDefinicaoCampo definicao = DefinicaoCampoDe(Dado);
  Resposta = definicao.ValorInicial;
  std::string primeira;
  bool temPrimeira = false;
  bool validado = false, cancelado = false;
  do {
    GravarLog("  OnObtemCampo");
    OnObtemCampo(definicao, Resposta, validado, cancelado);
    if (validado || cancelado) break;
    Resposta = Trim(Resposta);
    std::string mensagem;
    if (definicao.ValidacaoDado == PWVAL_DuplaDigitacao) {
      if (!temPrimeira) {
        primeira = Resposta;
        temPrimeira = true;
        definicao.Titulo = Trim(Campo(Dado.szMsgConfirmacao));
        Resposta = definicao.ValorInicial;
        continue;
      }
      if (Resposta != primeira) mensagem = definicao.MsgValidacao.empty() ? kMsgDadoInvalido : definicao.MsgValidacao;
    } else {
      mensagem = ValidarRespostaCampo(Resposta, definicao);
    }
    validado = mensagem.empty();
    if (!mensagem.empty() && !definicao.OmiteMsgAlerta) DoExibirMensagem(mensagem, tmOperador, 5000);
  } while (!validado && !cancelado);
  return !cancelado;
}

std::string TVURuTEFPGWebAPI::ValidarRespostaCampo(std::string& AResposta,
                                                   const TVURuTEFPGWebAPIDefinicaoCampo& ADefinicaoCampo) {
  std::string mensagem = Trim(ADefinicaoCampo.MsgValidacao);
  bool valido = true;
  switch (ADefinicaoCampo.ValidacaoDado) {
    case PWVAL_Modulo10:
    case PWVAL_CPF_CNPJ:
    case PWVAL_MMAA:
    case PWVAL_DDMMAA: {
      AResposta = FiltrarDigitos(AResposta);
      const std::string& r = AResposta;
      if (ADefinicaoCampo.ValidacaoDado == PWVAL_Modulo10) {
        valido = !r.empty();
        if (valido) {
          // The card numbers' module 10: weights 2 and 1 in turn from the right,
          // a product above 9 counting as the sum of its digits. The standard
          // weights 2 to 9 would refuse valid cards such as 4111111111111111.
          TVURuCalcDigito calc;
          calc.CalculoPadrao();
          calc.MultiplicadorInicial(2);
          calc.MultiplicadorFinal(1);
          calc.FormulaDigito(frModulo10);
          calc.Documento(r.substr(0, r.size() - 1));
          calc.Calcular();
          valido = calc.DigitoFinal() == r.back() - '0';
        }
      } else if (ADefinicaoCampo.ValidacaoDado == PWVAL_CPF_CNPJ) {
        valido = MensagemValidacaoCNPJouCPF(r).empty();
      } else if (ADefinicaoCampo.ValidacaoDado == PWVAL_MMAA) {
        const int mes = r.size() == 4 ? StrToIntDef(r.substr(0, 2), 0) : 0;
        valido = mes >= 1 && mes <= 12;
      } else {
        TDateTime d = 0;
        valido = r.size() == 6 && TryEncodeDate(CurrentYear() / 100 * 100 + StrToIntDef(r.substr(4, 2), 0),
                                                StrToIntDef(r.substr(2, 2), 0), StrToIntDef(r.substr(0, 2), 0), d);
      }
      break;
    }
    default:
      if (ADefinicaoCampo.ValidacaoDado == PWVAL_NaoVazio) valido = !AResposta.empty();
      if (valido && ADefinicaoCampo.TiposEntradaPermitidos == PWTYP_Numerico) {
        std::int64_t v = 0;
        if (!TryStrToInt64(AResposta, v)) v = -1;
        if (v > static_cast<std::int64_t>(ADefinicaoCampo.ValorMaximo)) {
          valido = false;
          mensagem = Trim(ADefinicaoCampo.MsgDadoMaior);
        } else if (v < static_cast<std::int64_t>(ADefinicaoCampo.ValorMinimo)) {
          valido = false;
          mensagem = Trim(ADefinicaoCampo.MsgDadoMenor);
        }
      }
      break;
  }
  if (valido) return "";
  return mensagem.empty() ? kMsgDadoInvalido : mensagem;
}

int TVURuTEFPGWebAPI::ObterDadosCartao(const PW_GetData& Dado) {
  if (Dado.ulTipoEntradaCartao == 1) return ObterDadosCartaoDigitado(Dado);
  const int iRet = RealizarOperacaoPinPad(Dado, ppGetCard);
  if (iRet == PWRET_FALLBACK) return ObterDadosCartaoDigitado(Dado);
  if (Dado.ulTipoEntradaCartao != 2 && iRet == PWRET_CANCEL && PerguntarCartaoDigitadoAposCancelarLeitura)
    return ObterDadosCartaoDigitado(Dado);
  return iRet;
}

int TVURuTEFPGWebAPI::ObterDadosCartaoDigitado(const PW_GetData& Dado) {
  auto copia = std::make_unique<PW_GetData>(Dado);
  if (copia->bTiposEntradaPermitidos == PWTYP_ReadOnly) copia->bTiposEntradaPermitidos = PWTYP_Numerico;
  std::string numero;
  if (!CapturarCampo(*copia, numero)) return PWRET_CANCEL;
  AdicionarParametroSigiloso(PWINFO_CARDFULLPAN, numero, Oculto(*copia));
  if (copia->bCapturarDataVencCartao != 0) return PWRET_OK;

  PorCampo(copia->szPrompt, "VENCIMENTO CARTAO");
  PorCampo(copia->szMascaraDeCaptura, "@@/@@");
  copia->bValidacaoDado = PWVAL_MMAA;
  PorCampo(copia->szValorInicial, "");
  std::string vencimento;
  if (!CapturarCampo(*copia, vencimento)) return PWRET_CANCEL;
  AdicionarParametroSigiloso(PWINFO_CARDEXPDATE, FiltrarDigitos(vencimento), Oculto(*copia));
  return PWRET_OK;
}

int TVURuTEFPGWebAPI::ObterDadosCodigoBarras(const PW_GetData& Dado) {
  std::string codigo;
  if (!CapturarCampo(Dado, codigo)) return PWRET_CANCEL;
  AdicionarParametro(PWINFO_BARCODE, codigo);
  AdicionarParametro(PWINFO_BARCODENTMODE, std::to_string(Dado.bTipoEntradaCodigoBarras));
  return PWRET_OK;
}

int TVURuTEFPGWebAPI::ObterDadosCheckout(const PW_GetData& Dado) {
  const std::string mensagem = Trim(Campo(Dado.szPrompt));
  if (!mensagem.empty()) DoExibirMensagem(mensagem, tmCliente, -1);
  AdicionarParametro(Dado.wIdentificador, "");
  return PWRET_OK;
}

int TVURuTEFPGWebAPI::ObterDadosQRCode(const PW_GetData& Dado) {
  const std::string qr = ObterInfo(PWINFO_AUTHPOSQRCODE);
  if (qr != fUltimoQRCode) {
    fUltimoQRCode = qr;
    DoExibirQRCode(qr);
  }
  return ObterDadosCheckout(Dado);
}

int TVURuTEFPGWebAPI::ObterDadosRemocaoCartao(const PW_GetData& Dado) {
  if (fUsouPinPad) {
    DoExibirMensagem("REMOVER O CARTAO", tmOperador, -1);
    fUsouPinPad = false;
  }
  return RealizarOperacaoPinPad(Dado, ppRemoveCard);
}

int TVURuTEFPGWebAPI::RealizarOperacaoPinPad(const PW_GetData& Dado, TVURuTEFPGWebAPIOperacaoPinPad Operacao) {
  fUsouPinPad = true;
  std::int16_t iRet = PWRET_CANCEL;
  const std::uint16_t indice = Dado.bIndice;
  auto chamar = [&](const char* nome, Exports::FIndice* funcao) {
    if (!funcao) return;
    GravarLog(std::string(nome) + "( " + std::to_string(indice) + " )");
    iRet = funcao(indice);
    GravarLog("  " + PWRETParaString(iRet));
  };
  Exports& e = *fExports;
  switch (Operacao) {
    case ppGetCard: chamar("PW_iPPGetCard", e.PW_iPPGetCard); break;
    case ppGetPIN: chamar("PW_iPPGetPIN", e.PW_iPPGetPIN); break;
    case ppGetData: chamar("PW_iPPGetData", e.PW_iPPGetData); break;
    case ppGoOnChip: chamar("PW_iPPGoOnChip", e.PW_iPPGoOnChip); break;
    case ppFinishChip: chamar("PW_iPPFinishChip", e.PW_iPPFinishChip); break;
    case ppConfirmData: chamar("PW_iPPConfirmData", e.PW_iPPConfirmData); break;
    case ppGenericCMD: chamar("PW_iPPGenericCMD", e.PW_iPPGenericCMD); break;
    case ppDataConfirmation: chamar("PW_iPPDataConfirmation", e.PW_iPPDataConfirmation); break;
    case ppTestKey: chamar("PW_iPPTestKey", e.PW_iPPTestKey); break;
    case ppRemoveCard:
      GravarLog("PW_iPPRemoveCard");
      iRet = e.PW_iPPRemoveCard();
      GravarLog("  " + PWRETParaString(iRet));
      break;
    default: LancarErro("Parâmetros obrigatórios não informados");
  }
  if (iRet == PWRET_OK) return AguardarOperacaoPinPad(Operacao);
  if (iRet == PWRET_INVPARAM)
    LancarErro("O valor de uiIndex informado não corresponde a uma captura de dados deste tipo.");
  if (iRet == PWRET_DLLNOTINIT) LancarErro(pgweb::kMsgNaoInicializada);
  TratarErro(UltimaMensagem());
  return iRet;
}

int TVURuTEFPGWebAPI::AguardarOperacaoPinPad(TVURuTEFPGWebAPIOperacaoPinPad Operacao) {
  char tela[512];
  bool cancelar = false;
  while (!cancelar) {
    std::memset(tela, 0, sizeof tela);
    GravarLog("PW_iPPEventLoop");
    const std::int16_t iRet = fExports->PW_iPPEventLoop(tela, sizeof tela);
    tela[sizeof tela - 1] = '\0';
    GravarLog("  " + PWRETParaString(iRet));
    switch (iRet) {
      case PWRET_OK:
      case PWRET_CANCEL:
      case PWRET_TIMEOUT:
      case PWRET_FALLBACK: return iRet;
      case PWRET_DISPLAY: DoExibirMensagem(Campo(tela), tmOperador, -1); break;
      case PWRET_NOTHING: Pausar(300); break;
      case PWRET_INVCALL: LancarErro("Não há captura de dados no PIN-pad em curso.");
      case PWRET_DLLNOTINIT: LancarErro(pgweb::kMsgNaoInicializada);
      case PWRET_PPCOMERR: LancarErro(kMsgFalhaPinPad);
      default: TratarErro(UltimaMensagem()); break;
    }
    GravarLog("  OnAguardaPinPad");
    OnAguardaPinPad(Operacao, cancelar);
  }
  GravarLog("PW_iPPAbort");
  const std::int16_t iRet = fExports->PW_iPPAbort();
  GravarLog("  " + PWRETParaString(iRet));
  if (iRet == PWRET_DLLNOTINIT) LancarErro(pgweb::kMsgNaoInicializada);
  if (iRet == PWRET_PPCOMERR) LancarErro(kMsgFalhaPinPad);
  if (iRet != PWRET_OK) TratarErro(UltimaMensagem());
  return PWRET_CANCEL;
}
