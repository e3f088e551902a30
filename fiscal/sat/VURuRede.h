#pragma once
// The SAT device's network settings: the small "config" document sent with the
// network configuration command and partly reported back by the status command.
// The pass phrase and the passwords live in this object only while it lives; the
// document the device receives carries them, a saved copy never does.

#include <string>
#include <string_view>

#include "VURuTypes.h"

enum TTipoInterface { infETHE, infWIFI };
enum TSegSemFio { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum TTipoLan { lanDHCP, lanPPPoE, lanIPFIX };

// Value to code (an empty text outside the table) and code to value (without
// regard to case; an unknown code sets ok false and gives the first value).
std::string TipoInterfaceToStr(TTipoInterface t);
TTipoInterface StrToTipoInterface(bool& ok, std::string_view s);
std::string SegSemFioToStr(TSegSemFio t);
TSegSemFio StrToSegSemFio(bool& ok, std::string_view s);
std::string TipoLanToStr(TTipoLan t);
TTipoLan StrToTipoLan(bool& ok, std::string_view s);

// The text with the contents of the secret elements (codigo, senha, proxy_senha)
// replaced by a row of asterisks of fixed length, so neither the secret nor its
// size shows; for logs and saved copies.
std::string MascararSegredosRede(std::string_view xml);

class TRede {
 public:
  TRede() { Clear(); }

  TTipoInterface tipoInter = infETHE;
  std::string SSID;
  TSegSemFio seg = segNONE;
  std::string codigo;  // the wireless pass phrase or key
  TTipoLan tipoLan = lanDHCP;
  std::string lanIP, lanMask, lanGW, lanDNS1, lanDNS2;
  std::string usuario, senha;  // PPPoE
  int proxy = 0;               // 0 none, 1 configured, 2 transparent
  std::string proxy_ip;
  int proxy_porta = 0;
  std::string proxy_user, proxy_senha;

  void Clear() { *this = TRede(0); }

  // The document as the device receives it (indented), secrets included.
  AnsiString AsXMLString() const;
  // Parses the text into the model (cleared first).
  void SetAsXMLString(const AnsiString& Value);

  bool LoadFromFile(const std::string& AFileName);
  // The saved copy has the secrets masked: it is a record of the settings, not a
  // way of carrying them. ApenasTagsAplicacao does not change what is written.
  bool SaveToFile(const std::string& AFileName, bool ApenasTagsAplicacao = false) const;

 private:
  explicit TRede(int) {}
};
