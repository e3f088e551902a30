#include "VURuRedeW.h"

#include <cstdint>
#include <string_view>

#include "VURuGerador.h"
#include "VURuRede.h"

TRedeW::TRedeW(const TRede& ARede) : FRede(ARede), FGerador(std::make_unique<TGerador>()) {}

TRedeW::~TRedeW() = default;

TGeradorOpcoes& TRedeW::Opcoes() const { return FGerador->Opcoes(); }

bool TRedeW::GerarXml() {
  TGerador& G = *FGerador;
  const TRede& R = FRede;
  G.LayoutArquivoTXT().Clear();
  G.SetArquivoFormatoTXT("");
  G.ListaDeAlertas().clear();
  G.SetArquivoFormatoXML("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  if (G.Opcoes().IdentarXML) G.wTexto("\r\n");

  auto campo = [&G](TVURuTipoCampo t, std::string_view id, std::string_view tag, int min, int max, int oc,
                    const TValorCampoRef& v, std::string_view desc) {
    G.wCampo(t, id, tag, std::int16_t(min), std::int16_t(max), std::int16_t(oc), v, desc);
  };

  G.wGrupo("config");
  campo(tcStr, "C01", "tipoInter", 1, 4, 1, TipoInterfaceToStr(R.tipoInter),
        "Tipo de interface de rede utilizada pelo Equipamento");
  if (R.tipoInter == infWIFI) {
    campo(tcStr, "C02", "SSID", 1, 32, 0, R.SSID, "Nome da rede sem fio do estabelecimento");
    campo(tcStr, "C03", "seg", 1, 25, 0, SegSemFioToStr(R.seg), "Se a rede sem fio possui algum tipo de segurança");
    campo(tcStr, "C04", "codigo", 1, 64, 0, R.codigo, "Frase ou chave de acesso à rede sem fio");
  }
  campo(tcStr, "C05", "tipoLan", 1, 8, 1, TipoLanToStr(R.tipoLan), "Tipo de Rede LAN utilizada");
  if (R.tipoLan == lanPPPoE) {
    campo(tcStr, "C11", "usuario", 1, 64, 0, R.usuario, "Se a rede necessitar de usuário para obtenção do endereço IP");
    campo(tcStr, "C12", "senha", 1, 64, 0, R.senha, "Se a rede necessitar de senha para obtenção do endereço IP");
  }
  if (R.tipoLan == lanIPFIX) {
    campo(tcStr, "C06", "lanIP", 1, 15, 0, R.lanIP, "Endereço IP");
    campo(tcStr, "C07", "lanMask", 1, 15, 0, R.lanMask, "Máscara de sub-rede");
    campo(tcStr, "C08", "lanGW", 1, 15, 0, R.lanGW, "Gateway Padrão");
    campo(tcStr, "C09", "lanDNS1", 1, 15, 0, R.lanDNS1, "DNS preferencial");
    campo(tcStr, "C10", "lanDNS2", 1, 15, 0, R.lanDNS2, "DNS alternativo");
  }
  campo(tcInt, "C13", "proxy", 1, 1, 1, R.proxy,
        "0= Não usa proxy, 1= Proxy com configuração, 2= Proxy transparente");
  if (R.proxy > 0) {
    campo(tcStr, "C14", "proxy_ip", 1, 15, 0, R.proxy_ip, "Endereço IP do Servidor Proxy");
    campo(tcInt, "C15", "proxy_porta", 1, 5, 0, R.proxy_porta, "Porta TCP do Servidor Proxy");
    campo(tcStr, "C16", "proxy_user", 1, 64, 0, R.proxy_user, "Se o proxy necessitar de usuário para navegação");
    campo(tcStr, "C17", "proxy_senha", 1, 64, 0, R.proxy_senha, "Se o proxy necessitar de senha para navegação");
  }
  G.wGrupo("/config");
  return G.ListaDeAlertas().empty();
}
