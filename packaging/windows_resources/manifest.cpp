/*
 * Builds the manifest as one XML string: fixed text with two values from the identity set into the
 * assemblyIdentity element. Nothing is checked or escaped here, so the identity has to come from
 * make_identity, whose rule for names keeps quotes, ampersands and angle brackets out of the
 * attributes.
 */
#include "manifest.h"

namespace windows_resources {

std::string application_manifest(const ProgramIdentity& identity) {
    // The name is an assembly name and the version digits and dots: neither needs escaping.
    std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name=")";
    out += identity.name;
    out += R"(" version=")";
    out += dotted_version(identity);
    out += R"("/>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <!-- Windows 10 and Windows 11 -->
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
    </application>
  </compatibility>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>
    </windowsSettings>
  </application>
</assembly>
)";
    return out;
}

} // namespace windows_resources
