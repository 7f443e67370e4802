#include "sim_systems.h"

#include "app.h"
#include "commands.h"
#include "page_link.h"
#include "state_text.h"

void send_ready(World& world, const SystemRun&) {
  world.res<Page>().link->call("droneReady", ready_summary(world.res<FlightState>().spec));
}

// The page cannot move the sticks between two fixed steps of one frame: its
// scripts run between frames.
void read_sticks(World& world, const SystemRun&) { world.res_mut<StickInput>() = world.res<Page>().link->sticks(); }

void flight_step(World& world, const SystemRun&) {
  flight_step(world.res_mut<FlightState>(), world.res<StickInput>(), world.res<FixedClock>().step);
}

void apply_cmds(World& world, const SystemRun&) {
  PageLink& page = *world.res<Page>().link;
  std::vector<std::string> commands = page.queued_commands();
  // A queue holding nothing but non-strings is left as it is, for whoever put
  // them there.
  if (commands.empty()) return;
  page.replace_queue();

  CommandTargets targets{world.res_quiet<FlightState>(), world.res_quiet<CamView>(),
                         world.res_quiet<Guides>(), world.res_quiet<Sky>(), world.res<Field>()};
  unsigned touched = 0;
  for (const std::string& command : commands) touched |= apply_command(command, targets);
  // Only what a command wrote counts as changed: the sky is re-applied on a
  // written Sky even when the name stayed the same.
  if (touched & kTouchedFlight) world.mark_changed<FlightState>();
  if (touched & kTouchedView) world.mark_changed<CamView>();
  if (touched & kTouchedGuides) world.mark_changed<Guides>();
  if (touched & kTouchedSky) world.mark_changed<Sky>();
}

void publish_state(World& world, const SystemRun&) {
  // The timer is the publication's own bookkeeping, not a change of the flight.
  FlightState& flight = world.res_quiet<FlightState>();
  if (!publish_due(flight, world.res<Time>().delta)) return;
  world.res<Page>().link->call("droneState", state_text(flight));
}
