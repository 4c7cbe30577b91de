#pragma once

// The pending-acceptance watch: the monitors run at the start of a session and the windows that
// manage who is blocked by pending acceptances. registra() plugs the monitors into the session
// start and registers the windows for the menu.
namespace Pendencias {
void registra();
}
