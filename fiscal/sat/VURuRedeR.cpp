#include "VURuRedeR.h"

#include <string_view>

#include "VURuLeitor.h"
#include "VURuPlataforma.h"
#include "VURuRede.h"

TRedeR::TRedeR(TRede& ARede) : FLeitor(std::make_unique<TLeitor>()), FRede(ARede) {}

TRedeR::~TRedeR() = default;

bool TRedeR::LerXml() {
  TLeitor& L = *FLeitor;
  TRede& R = FRede;
  R.Clear();
  if (L.rExtrai(1, "config").empty()) return true;
  auto str = [&L](std::string_view tag) { return L.rCampo(tcStr, tag).AsString(); };
  // The network settings are read tolerantly: a number the device or a hand
  // wrote wrongly reads as 0, as the settings window shows it, instead of
  // refusing the whole configuration.
  auto num = [&L](std::string_view tag) { return StrToIntDef(Trim(L.rCampo(tcStr, tag).AsString()), 0); };
  bool ok = false;
  R.tipoInter = StrToTipoInterface(ok, str("tipoInter"));
  R.SSID = str("SSID");
  R.seg = StrToSegSemFio(ok, str("seg"));
  R.codigo = str("codigo");
  R.tipoLan = StrToTipoLan(ok, str("tipoLan"));
  R.lanIP = str("lanIP");
  R.lanMask = str("lanMask");
  R.lanGW = str("lanGW");
  R.lanDNS1 = str("lanDNS1");
  R.lanDNS2 = str("lanDNS2");
  R.usuario = str("usuario");
  R.senha = str("senha");
  R.proxy = num("proxy");
  R.proxy_ip = str("proxy_ip");
  R.proxy_porta = num("proxy_porta");
  R.proxy_user = str("proxy_user");
  R.proxy_senha = str("proxy_senha");
  return true;
}
