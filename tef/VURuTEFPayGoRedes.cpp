// The networks table and its built-in copy.
#include "VURuTEFPayGoRedes.h"

#include <filesystem>

#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace {

// The table as the manager's vendor delivers it: plain ASCII, CR LF, the header
// comment first. Code | name for the file-exchange manager | name for PayGo Web |
// SAT credential code | CNPJ (kept as written: two rows carry a stray blank).
const char kRedesPayGo[] =
    "#Cod_PayGo|NomePayGo_IP|NomePayGo_Web|Cod_SATCFe|CNPJ\r\n"
    "000|VISANET||012|01.027.058/0001-91\r\n"
    "001|REDECARD||025|01.425.787/0001-04\r\n"
    "004|BANRISUL|||92.702.067/0001-96\r\n"
    "006|CSHOP|CSHOP||62.895.230/0001-13\r\n"
    "008|TRIBANCO||034|61.071.387/0001-61\r\n"
    "009|POLICARD||023|00.904.951/0001-95\r\n"
    "011|FANCARD|||09.205.425/0001-01\r\n"
    "012|BANCRED|||08.602.597/0002-37\r\n"
    "013|BCARD|||03.847.413/0001-02\r\n"
    "014|ACCORD|||60.539.095/0001-48\r\n"
    "015|COOPERCR|||36.767.291/0001-95\r\n"
    "016|ORGCARD|||\r\n"
    "017|GETNET|||10.440.482/0001-54\r\n"
    "018|REPOM|||12.815.827 /0001-32\r\n"
    "019|VLCARD||033|00.604.122/0004-30\r\n"
    "020|MUXX|MUXX||06.167.186/0001-54\r\n"
    "021|TKTCAR|TKTCAR|032|47.866.934/0001-74\r\n"
    "022|PREMMIA|||\r\n"
    "023|NEUS|||04.815.773/0001-87\r\n"
    "025|ALGORIX|||05.903.733/0001-50\r\n"
    "026|SENFF|||11.970.623/0001-03\r\n"
    "027|VERYCARD|||\r\n"
    "043|FILLIP|FILLIP||\r\n"
    "044|VISANET|CIELO|012|01.027.058/0001-91\r\n"
    "045|ELAVON|ELAVON||12.592.831/0001-89\r\n"
    "046|LIBCARD|LIBERCARD||09.370.323/0001-41\r\n"
    "047|RV|RV||05.022.353/0001-06\r\n"
    "048|FSTDATA|BIN||04.962.772/0001-65\r\n"
    "049|FDCORBAN|FDCORBAN||04.962.772/0001-65\r\n"
    "050|CONDUCT|CONDUCTOR||03.645.772/0001-79\r\n"
    "052|REDECARD|REDE|025|01.425.787/0001-04\r\n"
    "053|CREDSYST|CREDSYSTEM||04.670.195/0001-38\r\n"
    "054|ICARDS|INFOCARDS||01.583.361/0001-70\r\n"
    "056|NDDCARGO|NDDCARGO||06.255.692/0001-03\r\n"
    "057|BANRISUL|VERO||92.702.067/0001-96\r\n"
    "058|GLOBAL|GLOBAL||17.887.874/0001-05\r\n"
    "059|GAX|GAX||28.653.025/0001-03\r\n"
    "060|STONE|STONE||16.501.555/0001-57\r\n"
    "061|DMCARD|DMCARD||16.581.207/0001-37\r\n"
    "062|CTF|CTF||72.840.002/0001-08\r\n"
    "063|TKTLOG|TICKETLOG||03.506.307/0001-57\r\n"
    "064|GETNET|GETNET||10.440.482/0001-54\r\n"
    "065|VCMAIS|VCMAIS||\r\n"
    "066|SAFRA|SAFRA|005|58.160.789/0001-28\r\n"
    "067|PAGSEG|PAGSEG||08.561.701/0001-01\r\n"
    "068|BEBLUE|BEBLUE||20.551.972/0001-81\r\n"
    "069|MERCPAG|MERCPAG||10.573.521/0001-91\r\n"
    "070|FEPAS|FEPAS||\r\n"
    "071|ACCENTIV|||59.158.642/0001-66\r\n"
    "072|ASPEB|||34.889.238/0001-31\r\n"
    "073|FLEETCOF|||72.840.002/0001-08\r\n"
    "074|VALLEEXP|||18.419.115/0001-80\r\n"
    "075|GOLDICAR|||20.217.208/0001-74\r\n"
    "076|FLEETCOR|||72.840.002/0001-08\r\n"
    "077|GREENCAR|||92.559.830/0001-71\r\n"
    "078|FLEETCAR|||60.786.191/0002-71\r\n"
    "079|DAYCARD|||08.644.984/0001-55\r\n"
    "080|GREENCF|||\r\n"
    "081|VERDECAR|||01.722.480/0001-67\r\n"
    "082|HUBPREPA|||23.484.182/0001-19\r\n"
    "083|GOODCARD|GOODCARD||14.484.405/0001-57\r\n"
    "084|JGV|JGV||\r\n"
    "085|RVCARDS|||27.509.356/0001-01\r\n"
    "086|REDEUSE|||13.147.504/0001-80\r\n"
    "087|SOFTLAB|||\r\n"
    "088|NUCASH|||27.739.561/0001-63\r\n"
    "089|VELOE|VELOE||04.740.876/0001-25\r\n"
    "090|IZPAY|IZPAY||24.734.420/0001-60 \r\n"
    "091|BANCOPAN|||59.285.411/0001-13\r\n"
    "092|REDETREL|||09.437.293/0001-43\r\n"
    "093|WIZEO|||69.034.668/0001-56\r\n"
    "094|VALOREM|||18.488.755/0004-95\r\n"
    "095|ALELO|ALELO||04.740.876/0001-25\r\n"
    "096|VEE|VEE||26.401.688/0001-05\r\n"
    "097|PASSEPAY|PASSEPAY||\r\n"
    "098|ITAU|ITI||60.701.190/0001-04\r\n"
    "099|TICKET|TICKET||47.866.934/0001-74\r\n"
    "100|DEMO|DEMO||\r\n"
    "101|C6BANK|C6BANK||31.872.495/0001-72\r\n"
    "102|AME|AME||32.778.350/0001-70\r\n"
    "103|PAGBANK|PAGBANK||08.561.701/0001-01\r\n"
    "104|RAPPI|RAPPI||26.900.161/0001-25\r\n"
    "105|SENFF|SENFF||11.970.623/0001-03\r\n"
    "106|BCARD|BANESECARD||03.847.413/0001-02\r\n"
    "107|ALELO|ALELO||04.740.876/0001-25\r\n"
    "108|C6PIX|C6PIX||31.872.495/0001-72\r\n";

bool ExisteArquivoRedes(const std::string& Nome) {
  std::error_code ec;
  return !Nome.empty() && std::filesystem::is_regular_file(Nome, ec);
}

}  // namespace

const char* RecursoRedesPayGo(const std::string& Nome) {
  return UpperCase(Nome) == "REDESPAYGO" ? kRedesPayGo : nullptr;
}

void TVURuTEFPayGoRede::Clear() {
  Codigo = 0;
  CodSATCFe = 0;
  NomeTrad.clear();
  NomePGWeb.clear();
  CNPJ.clear();
}

TVURuTEFPayGoTabelaRedes::TVURuTEFPayGoTabelaRedes(const std::string& AFileName, const std::string& AResourceName)
    : fFileName(AFileName.empty() ? PastaAplicacao() + "RedesPayGo.txt" : AFileName),
      fResourceName(AResourceName.empty() ? "RedesPayGo" : AResourceName) {}

int TVURuTEFPayGoTabelaRedes::Add(TVURuTEFPayGoRede* Rede) {
  fRedes.emplace_back(Rede);
  return Count() - 1;
}

void TVURuTEFPayGoTabelaRedes::SetObject(int Index, TVURuTEFPayGoRede* Rede) {
  fRedes.at(static_cast<std::size_t>(Index)).reset(Rede);
}

void TVURuTEFPayGoTabelaRedes::SetFileName(const std::string& Value) {
  if (Value == fFileName) return;
  if (!Value.empty() && !ExisteArquivoRedes(Value)) throw Exception("Arquivo: " + Value + " não encontrado");
  fFileName = Value;
  fLoaded = false;
}

void TVURuTEFPayGoTabelaRedes::Load() {
  Clear();
  TStringList linhas;
  if (ExisteArquivoRedes(fFileName)) {
    linhas.LoadFromFile(fFileName);
  } else {
    const char* recurso = RecursoRedesPayGo(fResourceName);
    if (!recurso) throw Exception("Resource " + fResourceName + " not found");
    linhas.SetText(recurso);
  }
  CarregarTexto(linhas.Lines);
  fLoaded = true;
}

void TVURuTEFPayGoTabelaRedes::CarregarTexto(const std::vector<std::string>& Linhas) {
  for (const std::string& linha : Linhas) {
    if (!linha.empty() && linha[0] == '#') continue;
    const std::vector<std::string> campos = DividirTexto('|', linha);
    // Code, two names and the SAT code at least. A line without its CNPJ field
    // still names the network, so it is taken with an empty CNPJ.
    if (campos.size() <= 3) continue;
    int codigo = 0;
    if (!TryStrToInt(Trim(campos[0]), codigo)) continue;
    auto rede = std::make_unique<TVURuTEFPayGoRede>();
    rede->Codigo = codigo;
    rede->NomeTrad = Trim(campos[1]);
    rede->NomePGWeb = Trim(campos[2]);
    if (!TryStrToInt(Trim(campos[3]), rede->CodSATCFe)) rede->CodSATCFe = 999;
    if (campos.size() > 4) rede->CNPJ = campos[4];
    fRedes.push_back(std::move(rede));
  }
}

TVURuTEFPayGoRede* TVURuTEFPayGoTabelaRedes::Find(int ACodigo) {
  if (!fLoaded) Load();
  for (const auto& r : fRedes)
    if (r->Codigo == ACodigo) return r.get();
  return nullptr;
}

TVURuTEFPayGoRede* TVURuTEFPayGoTabelaRedes::FindPGWeb(const std::string& ANomePGWeb) {
  if (!fLoaded) Load();
  const std::string nome = UpperCase(Trim(ANomePGWeb));
  for (const auto& r : fRedes)
    if (UpperCase(r->NomePGWeb) == nome) return r.get();
  return nullptr;
}

TVURuTEFPayGoTabelaRedes& TabelaRedesPayGo() {
  static TVURuTEFPayGoTabelaRedes tabela;
  return tabela;
}
